#pragma once
// Waiting in tests: process Qt events until something happened, with a timeout,
// never a fixed sleep.

#include "support/QtPrinters.h"

#include <functional>

// True as soon as `condition` holds; false when it still does not after `timeoutMs`.
bool WaitFor(std::function<bool()> condition, int timeoutMs = 5000);
