// KWin's view of the program's windows: prints "TAG frame-x frame-y frame-w
// frame-h client-w client-h area-x area-y area-w area-h floating|tiled
// PLATFORM app-id" for each, or "TAG -" for none, so that the caller's wait
// ends once KWin ran it; with ACTION close, closes them, as the title bar's
// button would, and prints "TAG N" for the N closed.
var all = workspace.windowList ? workspace.windowList() : workspace.clientList();
var ours = all.filter(function (w) { return w.caption.trim() == "Tarvino 1.1"; });
if ("ACTION" == "close") {
    ours.forEach(function (w) { w.closeWindow(); });
    print("TAG " + ours.length);
} else {
    var a = workspace.clientArea(KWin.PlacementArea, workspace.activeScreen, workspace.currentDesktop);
    ours.forEach(function (w) {
        var f = w.frameGeometry, c = w.clientGeometry || w.bufferGeometry;
        print("TAG " + [f.x, f.y, f.width, f.height, c.width, c.height, a.x, a.y, a.width, a.height]
            .join(" ") + " " + (w.tile ? "tiled" : "floating") + " PLATFORM " + (w.desktopFileName || "none"));
    });
    if (ours.length == 0) print("TAG -");
}
