// Precompiled header: the heavy third-party headers every layer includes.
#pragma once
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
