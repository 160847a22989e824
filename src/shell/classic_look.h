#pragma once
// The wizard's look on every platform: Qt's classic Windows style and
// the classic colours.
void UseClassicLook();
