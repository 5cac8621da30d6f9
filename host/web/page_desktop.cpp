// The page's desktop (see page_desktop.h).
#include "host/web/page_desktop.h"

#include <emscripten.h>

namespace engine::host {
namespace {

// The page's JavaScript, kept as written (clang-format would take it for C++).
// clang-format off
EM_JS(int, PageRequester, (int withQuestion, const char* text), {
  var words = UTF8ToString(text);
  if (!withQuestion) {
    window.alert(words);
    return 1;
  }
  return window.confirm(words) ? 1 : 0;
});

EM_JS(int, OpenTab, (const char* url), {
  var tab = window.open(UTF8ToString(url), '_blank');
  if (!tab) return 0;
  tab.opener = null;
  return 1;
});

EM_JS(void, ShowCanvasPointer, (int visible), {
  var canvas = document.querySelector('#canvas');
  if (canvas) canvas.style.cursor = visible ? '' : 'none';
});
// clang-format on

}  // namespace

int ShowPageRequester(const Requester& requester) {
  return PageRequester(requester.kind == RequesterKind::Notify ? 0 : 1, requester.text.c_str());
}

bool OpenPageAddress(const std::string& url) { return !url.empty() && OpenTab(url.c_str()) != 0; }

void SetCanvasPointerVisible(bool visible) { ShowCanvasPointer(visible ? 1 : 0); }

}  // namespace engine::host
