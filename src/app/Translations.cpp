#include "app/Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace {

const char* const ChineseTranslatorName = "imagiscopia_zh_CN";

// The first language the user reads the interface in; for the system locale
// that comes from LANGUAGE and LC_MESSAGES, not from the number format.
QLocale::Language InterfaceLanguage(const QLocale& locale)
{
    const QStringList languages = locale.uiLanguages();
    return languages.isEmpty() ? locale.language() : QLocale(languages.first()).language();
}

}  // namespace

int InstallTranslations(const QLocale& locale)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || InterfaceLanguage(locale) != QLocale::Chinese)
        return 0;
    // A second call must not stack a second copy.
    if (application->findChild<QTranslator*>(QLatin1String(ChineseTranslatorName), Qt::FindDirectChildrenOnly))
        return 1;
    auto* translator = new QTranslator(application);
    translator->setObjectName(QLatin1String(ChineseTranslatorName));
    if (!translator->load(QStringLiteral(":/translations/imagiscopia_zh_CN.qm"))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return 0;
    }
    return 1;
}
