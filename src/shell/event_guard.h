#pragma once
// Every event handler of the wizard runs inside this guard: an exception
// that no step handles ends the handler and is shown in the standard error
// box, and the program goes on; it never crosses Qt's event loop.
#include <functional>

void RunGuarded(const std::function<void()>& handler);
