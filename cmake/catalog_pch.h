// Precompiled header of the catalogue groups: the kit and the heavy Qt and
// OpenCV headers every catalogue source includes through it.
#pragma once
#include <QObject>
#include <QString>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include "calls/CatalogueFunction.h"
#include "calls/CatalogueGroup.h"
