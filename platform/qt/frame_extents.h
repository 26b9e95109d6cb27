#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QPoint>

class QWidget;

namespace tarvino::qt {

// Shows a window with the frame its X11 window manager puts around it centred
// on `centre`: where the manager answers _NET_REQUEST_FRAME_EXTENTS, once it
// has named that frame (or after 50 ms of the event loop without an answer),
// so that the window maps once, in its place. Where the frame it then draws
// (_NET_FRAME_EXTENTS) is another (named too late, never, as by tiling
// managers, or other than estimated), the window is moved once.
class CentredShow : public QAbstractNativeEventFilter {
public:
    CentredShow(QWidget& window, QPoint centre);
    ~CentredShow() override;
    CentredShow(const CentredShow&) = delete;
    CentredShow& operator=(const CentredShow&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    bool askFrame(); // whether the manager was asked
    void showWith(QMargins frame);
    void place(QMargins frame);
    void frameNamed(bool mapping);

    QWidget& window_;
    QPoint centre_;
    QMargins expected_;
    unsigned extentsAtom_ = 0;
    bool filtering_ = false;
    bool shown_ = false;
    bool mapped_ = false;
    bool done_ = false;
};

} // namespace tarvino::qt
