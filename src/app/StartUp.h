#pragma once
// The application's start-up order: the data families and the function groups.

#include <QString>

// Registers the data-item control groups with the control-group factory,
// installs the sample-folder dialog the detector-sample family asks, and
// fills the data-type registry with every family in the fixed order, the
// model, detector and sample families from the models layer.
int RegisterApplicationDataTypes();

// Makes the functions root, then for each group in order (matrix make first,
// apps last; a group listing shared functions after their owner) gets the
// singleton, lets it register and load its functions from the functions root
// and appends it to FunctionGroupRegistry, which holds exactly these groups
// afterwards. Called once; returns the number of groups.
int LoadFunctionGroups(const QString& functionsRoot);
