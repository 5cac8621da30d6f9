// What a web page has of a desktop: the browser's own boxes, a new tab for
// an address, and the pointer over the canvas. A page is given no paths of
// the visitor's files, so it has no chooser.
#pragma once

#include <string>

#include "host/host.h"

namespace engine::host {

// alert for a notice, confirm for a question (a page has no third button,
// so Proceed answers yes or no).
int ShowPageRequester(const Requester& requester);
// A new tab with the address, cut off from this page; false when the
// browser blocked it (as it does outside a key press or click).
bool OpenPageAddress(const std::string& url);
void SetCanvasPointerVisible(bool visible);

}  // namespace engine::host
