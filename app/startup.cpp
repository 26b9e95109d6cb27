#include "startup.h"

#include "cdriveinfo.h"
#include "error_report.h"
#include "key_filter.h"
#include "product.h"
#include "qt_form.h"
#include "termination.h"
#include "user_locale.h"

#include <QApplication>
#include <QFont>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <exception>

namespace tarvino {

void applyBeforeApplication(const StartupPlan& plan) {
    for (const auto& [name, value] : plan.defaults)
        setenv(name.c_str(), value.c_str(), 0); // 0: the user's value stays
    if (plan.platform) setenv("QT_QPA_PLATFORM", plan.platform->c_str(), 1);
    if (plan.font) QGuiApplication::setDesktopSettingsAware(false);
    // The launcher's identity, so that the dock matches the window to it, shows
    // its icon on Wayland and ends its start-up feedback when the window shows.
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVINO_DESKTOP_ID));
}

void applyAfterApplication(const StartupPlan& plan) {
    if (!plan.font) return;
    const FontDescription& description = *plan.font;
    QFont font = QApplication::font();
    QStringList families;
    for (const std::string& family : description.families)
        families << QString::fromStdString(family);
    font.setFamilies(families);
    // A size no desktop gives is left to Qt, as is none.
    if (description.size > 0 && description.size <= 1000) {
        if (description.pixels)
            font.setPixelSize(std::max(1, static_cast<int>(description.size + 0.5)));
        else
            font.setPointSizeF(description.size);
    }
    font.setWeight(static_cast<QFont::Weight>(std::clamp(description.weight, 1, 1000)));
    font.setStyle(description.style == 2   ? QFont::StyleItalic
                  : description.style == 1 ? QFont::StyleOblique
                                           : QFont::StyleNormal);
    static constexpr int percent[] = {50, 62, 75, 87, 100, 112, 125, 150, 200};
    if (description.stretch >= 0 && description.stretch <= 8)
        font.setStretch(percent[description.stretch]);
    // Qt has small capitals alone; the other variants need OpenType features.
    if (description.variant == 1 || description.variant == 2)
        font.setCapitalization(QFont::SmallCaps);
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    for (const QString& axis : QString::fromStdString(description.variations).split(u',')) {
        // Qt warns of a tag that is not four letters long, as of no tag at all.
        const QString name = axis.section(u'=', 0, 0);
        const auto tag = name.size() == 4 ? QFont::Tag::fromString(name) : std::nullopt;
        bool number = false;
        const float value = axis.section(u'=', 1).toFloat(&number);
        if (tag && number) font.setVariableAxis(*tag, value);
    }
#endif
    QApplication::setFont(font);
}

int runInformationWindow(QApplication& app, Services services) {
    qt::QtForm form;
    CDriveInfo window(form, services.drives, std::move(services.sysInfo),
                      qt::userDecimalSeparator());
    qt::KeyDownFilter keys(
        form, [&window](int keyCode, int shift) { window.Form_KeyDown(keyCode, shift); });
    app.installEventFilter(&keys);
    QObject::connect(&form.timer1(), &QTimer::timeout, &form, [&window, &app, &form] {
        // An exception must not cross Qt's event loop: report it and end here.
        try {
            window.Timer1_Timer();
        } catch (const std::exception& e) {
            form.timer1().stop();
            qt::reportFailure(e.what());
            app.exit(1);
        }
    });

    try {
        window.Form_Load();
    } catch (const std::exception& e) {
        qt::reportFailure(e.what());
        return 1;
    }
    const qt::CloseOnTermination termination(form);
    form.showCentred();
    return app.exec();
}

} // namespace tarvino
