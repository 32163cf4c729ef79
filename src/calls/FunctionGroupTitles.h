#pragma once
// The titles of the function groups in the string table.

#include <QString>

// The title of a function group from the string table by its id (112 to 147);
// empty for another id. It is also the name of the group's folder.
QString LoadGroupTitle(int titleId);
