#pragma once
// The wizard's look on every platform: Qt's classic Windows style.
void UseClassicLook();
