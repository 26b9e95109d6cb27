#include "linux_drive_service.h"
#include "linux_system_info.h"
#include "startup.h"
#ifdef TARVINO_SESSION_INTEGRATION
#include "linux_session.h"
#endif

#include <QApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QVersionNumber>
#include <cstdio>
#include <cstdlib>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#ifdef TARVINO_COVERAGE
extern "C" void __gcov_dump();
#endif

namespace {

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// Messages Qt gives while it starts its platform plugin. When it cannot open
// the display it aborts, dumping core, after several lines; instead the first,
// which names the cause, becomes the one line reported.
QStringList startupMessages;

void fatalToExit(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        startupMessages << message;
        return;
    }
    const QString cause = startupMessages.isEmpty() ? message : startupMessages.first();
    std::fprintf(stderr, "tarvino: cannot open the display: %s\n", cause.toLocal8Bit().constData());
    std::_Exit(1);
}

// Where the plan says so, the process ends without Qt's Wayland teardown. A
// sanitized build makes LeakSanitizer's check here, which _Exit skips.
[[noreturn]] void endWithoutWaylandTeardown(int status) {
#if defined(__SANITIZE_ADDRESS__)
    if (__lsan_do_recoverable_leak_check() != 0) status = 23; // as LeakSanitizer ends
#endif
    std::fflush(nullptr);
#ifdef TARVINO_COVERAGE
    __gcov_dump();
#endif
    std::_Exit(status);
}

std::optional<std::string> environment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

#ifndef TARVINO_SESSION_INTEGRATION
// Built without the session's integration: Qt's own choices throughout.
class NoSession : public tarvino::Session {
public:
    Compositor compositor() override { return Compositor::unknown; }
    std::optional<tarvino::FontDescription> publishedFont() override { return std::nullopt; }
    std::optional<tarvino::FontDescription> gnomeFont() override { return std::nullopt; }
};
#endif

} // namespace

int main(int argc, char** argv) {
    if (!hasDisplay()) {
        std::fprintf(stderr, "tarvino: no display available (neither DISPLAY nor "
                             "WAYLAND_DISPLAY is set)\n");
        return 1;
    }
#ifdef TARVINO_SESSION_INTEGRATION
    tarvino::session::LinuxSession session;
#else
    NoSession session;
#endif
    const QVersionNumber qt = QLibraryInfo::version();
    const tarvino::StartupPlan plan =
        tarvino::planStartup(environment, {qt.majorVersion(), qt.minorVersion()}, session);
    tarvino::applyBeforeApplication(plan);
    const QtMessageHandler previous = qInstallMessageHandler(fatalToExit);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    for (const QString& message : startupMessages)
        qWarning("%s", qPrintable(message));
    tarvino::applyAfterApplication(plan);

    int status = 0;
    {
        tarvino::linux_drives::LinuxDriveServiceFactory drives;
        status = tarvino::runInformationWindow(
            app, {drives, std::make_unique<tarvino::linux_drives::LinuxSystemInfo>()});
    }
    if (plan.skipWaylandTeardown &&
        QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        endWithoutWaylandTeardown(status);
    return status;
}
