// Precompiled header of the test programs: GoogleTest and the Qt Widgets and
// OpenCV headers most of their sources include.
#pragma once
#include <gtest/gtest.h>
#include <QApplication>
#include <QWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QString>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <functional>
#include <memory>
#include <vector>
