#include "VTUI_WebBridge.h"

#include <QFile>

void TVTWebBridge::Report(const QString &kind, const QString &url, const QString &src)
{
    if (const auto handler = OnReport)
        handler(kind, url, src);
}

namespace
{
// The listeners. A target is the nearest element's href (as written, so
// "about:..." stays as it is) or the location assignment in its inline
// handler for the event; handlers never run themselves (page script is
// off), the text is only read.
constexpr const char *Listeners = R"JS(
(function () {
  if (window.__vtBridgeInstalled) return;
  window.__vtBridgeInstalled = true;
  var assign = /location(?:\.href)?\s*=\s*(['"])(.*?)\1/;
  function target(kind, node) {
    for (var n = node; n && n.nodeType !== 9; n = n.parentNode) {
      if (n.nodeType !== 1) continue;
      if (kind === 'click' && n.hasAttribute('href')) return n.getAttribute('href');
      var handler = n.getAttribute('on' + kind);
      if (handler) {
        var m = assign.exec(handler);
        if (m) return m[2];
      }
    }
    return '';
  }
  function srcOf(node) {
    var n = node && node.nodeType === 1 ? node : (node ? node.parentElement : null);
    return n && n.hasAttribute('src') ? n.getAttribute('src') : '';
  }
  var aboutOnly = %2;
  // The listeners act at once, so a gesture before the channel is up never
  // reaches the browser (which would blank the page for an about: target);
  // the last such gesture is reported when the channel is.
  var bridge = null, waiting = null;
  function report(kind, url, src) {
    if (bridge) bridge.Report(kind, url, src);
    else waiting = [kind, url, src];
  }
  ['click', 'dblclick', 'contextmenu', 'selectstart'].forEach(function (kind) {
    document.addEventListener(kind, function (e) {
      var url = target(kind, e.target);
      if (aboutOnly && !(kind === 'click' && /^\s*about:/i.test(url))) return;
      if (kind === 'contextmenu' || url) e.preventDefault();
      if (url || kind === 'contextmenu') report(kind, url, srcOf(e.target));
    }, true);
  });
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.%1;
    if (waiting) bridge.Report(waiting[0], waiting[1], waiting[2]);
    waiting = null;
  });
})();
)JS";
} // namespace

QString WebBridgeScript(bool aboutLinksOnly)
{
    static const QString library = [] {
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return library + QStringLiteral("\n") +
           QString::fromLatin1(Listeners).arg(QLatin1String(WebBridgeObjectName),
                                              aboutLinksOnly ? QStringLiteral("true")
                                                             : QStringLiteral("false"));
}
