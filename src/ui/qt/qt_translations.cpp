/*
 * Loads Qt's Brazilian Portuguese catalogue once per application and leaves nothing attached to it
 * when the load fails.
 */
#include "ui/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui::qt {

bool instalarTraducoesQt(QCoreApplication& app) {
    // One translator per application, also when DBSync runs again.
    if (app.findChild<QTranslator*>("traducoesQt")) return true;
    auto* translator = new QTranslator(&app);
    translator->setObjectName("traducoesQt");
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Left in place, this child would be found by name at the next call, which would then
        // report true with nothing loaded.
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

} // namespace ui::qt
