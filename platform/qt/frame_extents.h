#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QPoint>

class QWidget;

namespace tarvino::qt {

// Shows a window with the frame its X11 window manager puts around it
// centred on `centre`. Where the manager says it answers
// _NET_REQUEST_FRAME_EXTENTS, the window is shown once the manager has named
// the frame it will draw, or after 50 ms of the event loop without an
// answer, so that it maps once, in its place. Then, until the manager first
// names a frame it drew (_NET_FRAME_EXTENTS), or one other than the frame
// expected: where that is not the frame expected (the manager answered too
// late, or never, as tiling managers do, or drew another frame than it
// estimated), the window is moved once. Elsewhere it is shown at once, with
// no frame counted.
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
