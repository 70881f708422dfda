#include "host/program/output/shot_report.h"

#include "host/program/output/transcript.h"
#include "host/program/pictures/svg.h"
#include "host/program/text/focus_words.h"
#include "host/program/text/json.h"

namespace host {

namespace {

// The slider runs over the frames' figures (the transcript's block of each), which the page
// holds as data; without scripts, the chart and the words show and the slider stays hidden.
const char* kShotScript = R"js(
(function () {
  var frames = window.taverinFrames || [];
  var slider = document.getElementById('frame-slider');
  var label = document.getElementById('frame-label');
  var figures = document.getElementById('frame-figures');
  if (!slider || !frames.length) return;
  document.getElementById('frame-view').hidden = false;
  function show(i) {
    var f = frames[Math.max(0, Math.min(frames.length - 1, i))];
    slider.value = String(f[0]);
    label.textContent = 'frame ' + f[0] + ' (' + f[1] + ' s)';
    figures.textContent = f[2];
    document.body.setAttribute('data-frame', String(f[0]));
  }
  slider.addEventListener('input', function () { show(parseInt(slider.value, 10) - frames[0][0]); });
  show(0);
})();
)js";

// A JSON string that may stand inside a script element, where "</" would end the element: every
// "<" written as its escape.
std::string in_script(const std::string& text) {
    std::string out;
    for (char c : json::quote(text)) out += c == '<' ? std::string("\\u003c") : std::string(1, c);
    return out;
}

}  // namespace

std::string report_shot_head(const FrameRange& f) {
    return "<section class=\"shot\" id=\"shot\">\n<h2>The shot: frames " + std::to_string(f.first) + " to " +
           std::to_string(f.last) + " at " + plain(f.per_second) + " a second</h2>\n<script>window.taverinFrames = [";
}

std::string report_frame(const FrameRecord& r, bool first) {
    // A frame's block, without its blank first line and its heading.
    std::string block = frame_transcript(r);
    block.erase(0, block.find(":\n") + 2);
    return std::string(first ? "\n" : ",\n") + "[" + std::to_string(r.frame) + "," + json::quote(seconds(r.time)) + "," +
           in_script(block) + "]";
}

std::string report_shot_end(const FrameRange& f, const std::string& chart, const std::vector<SoftObject>& objects) {
    std::string words;
    for (const SoftObject& o : objects) words += soft_words(o) + "\n";
    return "];</script>\n" + (chart.empty() ? std::string() : "<div class=\"chart\">" + chart + "</div>\n") +
           "<h3>What will be soft</h3>\n<pre class=\"soft\">" + svg::text(words) + "</pre>\n"
           "<div id=\"frame-view\" hidden><h3>Any frame</h3><input type=\"range\" id=\"frame-slider\" min=\"" +
           std::to_string(f.first) + "\" max=\"" + std::to_string(f.last) + "\" step=\"1\" value=\"" + std::to_string(f.first) +
           "\" aria-label=\"frame\"> <span id=\"frame-label\"></span>\n<pre id=\"frame-figures\"></pre></div>\n<script>" +
           kShotScript + "</script>\n</section>\n";
}

}  // namespace host
