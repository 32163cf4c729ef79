/*
 * Every call opens a new QSettings, either on the INI file set by SetProfileFile or on the
 * user-scope INI profile.
 */
#include "platform/Profile.h"

namespace {

QString& ProfileFile()
{
    // Empty until SetProfileFile stores a path; empty selects the user-scope profile.
    static QString path;
    return path;
}

}  // namespace

std::unique_ptr<QSettings> OpenProfile()
{
    if (!ProfileFile().isEmpty())
        return std::make_unique<QSettings>(ProfileFile(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, ProfileOrganization,
                                       ProfileApplication);
}

void SetProfileFile(const QString& path)
{
    ProfileFile() = path;
}

int GetProfileInt(const QString& key, int defaultValue)
{
    bool ok = false;
    const int value = OpenProfile()->value(key, defaultValue).toInt(&ok);
    // A stored value that does not convert to int gives the default.
    return ok ? value : defaultValue;
}

void WriteProfileInt(const QString& key, int value)
{
    OpenProfile()->setValue(key, value);
}
