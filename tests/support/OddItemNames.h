#pragma once
// Names the program would not give an item today but an older or hand-edited
// index file may hold. Each ends in "x", so that an item named "x" beside it
// shows a name or a file taken from the other.

#include <QChar>
#include <QString>

#include <vector>

struct SOddItemName
{
    const char* what;
    QString name;
};

inline std::vector<SOddItemName> OddItemNames()
{
    return {
        {"a leading U+FEFF", QString(QChar(0xFEFF)) + u'x'},
        {"a lone surrogate", QStringLiteral("x") + QChar(0xD800) + QStringLiteral("x")},
        {"a slash", QStringLiteral("a/x")},
        {"a backslash", QStringLiteral("a\\x")},
    };
}
