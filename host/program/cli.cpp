/*
 * Turns the program's arguments into a CommandLine and builds the help and version texts.
 * parse_command_line first scans every argument for --json, so that any error found later can also
 * be printed as JSON. It then walks the arguments once, matching each against the kOptions table,
 * which says whether an option fills a string field, sets a flag field or adds to the repeatable
 * --click list. Values come after "=" or as the next argument, and every option but --click may be
 * given only once. After the walk, combinations that would share standard input or output, or that
 * mix --focus-at with a session or clicks, are refused; the first error stops parsing with a
 * one-line message.
 */
#include "host/program/cli.h"

#include <cstring>

#include "host/program/text/format.h"
#include "host/program/limits.h"
#include "host/program/output/json_output.h"
#include "host/program/version.h"

namespace host {

namespace {

// One row of the option table: the exact text to match and the CommandLine member it sets. `value`
// is set for options that take text and `flag` for options that take none. --click has both null,
// and its values are appended to `clicks`.
struct Option {
    const char* name;
    std::string CommandLine::*value;  // null for flags and for --click
    // parse_command_line checks this before `value`, so a row with a flag never reads a value.
    bool CommandLine::*flag;
};

// Each argument is searched for linearly and must match a name in full: "--mod" is an unknown
// option, not a short form of --module.
const Option kOptions[] = {
    {"--module", &CommandLine::module, nullptr},   {"--scene", &CommandLine::scene, nullptr},
    {"--session", &CommandLine::session, nullptr}, {"--focus-at", &CommandLine::focus_at, nullptr},
    {"--out", &CommandLine::out, nullptr},         {"--report", &CommandLine::report, nullptr},
    {"--click", nullptr, nullptr},                 {"--json", nullptr, &CommandLine::json},
    {"--no-pictures", nullptr, &CommandLine::no_pictures}, {"--frames", nullptr, &CommandLine::frames},
    {"--help", nullptr, &CommandLine::help},       {"--version", nullptr, &CommandLine::version},
};

// An argument as an error message quotes it: passed through clipped and put in double quotes.
std::string shown_arg(const std::string& a) { return "\"" + clipped(a) + "\""; }

}  // namespace

bool parse_command_line(int argc, const char* const* argv, CommandLine& cl, std::string& error) {
    // --json first, wherever it stands: a mistake before it is then reported as JSON too.
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "--json") == 0) cl.json = true;
    // The names of options already seen, which `once` searches to catch repeats.
    std::vector<std::string> given;
    // Records `name` and returns true, or sets `error` and returns false if it is already
    // recorded. For example, "--out a --out b" fails at the second one with "--out is given
    // twice". The first scan sets cl.json but records nothing, so a single --json still passes
    // here.
    auto once = [&](const char* name) {
        for (const std::string& g : given)
            if (g == name) {
                error = std::string(name) + " is given twice";
                return false;
            }
        given.emplace_back(name);
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        // A null argv entry is read as "". That matches no option and does not start with "-", so
        // it ends as an unexpected argument.
        std::string arg = argv[i] ? argv[i] : "";
        std::string value;
        bool has_value = false;
        // Only arguments starting with "--" are split, at their first "=". "--out=a=b" gives the
        // name "--out" and the value "a=b", while "-x=1" stays whole and is reported as an unknown
        // option.
        if (arg.rfind("--", 0) == 0) {
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_value = true;
            }
        }
        const Option* opt = nullptr;
        for (const Option& o : kOptions)
            if (arg == o.name) opt = &o;
        if (!opt) {
            // Text starting with "-" is reported as an option. Anything else is a bare word, which
            // the program never takes, since it has no positional arguments.
            error = arg.rfind("-", 0) == 0 ? "unknown option " + shown_arg(arg) + " (see --help)"
                                           : "unexpected argument " + shown_arg(arg) + " (see --help)";
            return false;
        }
        // Flags are handled before values, so "--frames=1" is refused as taking no value instead
        // of being read.
        if (opt->flag) {
            if (has_value) {
                error = std::string(opt->name) + " takes no value";
                return false;
            }
            if (!once(opt->name)) return false;
            cl.*(opt->flag) = true;
            continue;
        }
        if (!has_value) {
            // The next argument is the value, unless it is another option (a file whose name
            // starts with "--" is given as --scene=--name).
            if (i + 1 >= argc || !argv[i + 1] || std::strncmp(argv[i + 1], "--", 2) == 0) {
                error = std::string(opt->name) + " needs a value";
                return false;
            }
            // Consuming the next argument here means the loop's ++i then steps past it. A lone "-"
            // (standard input or output) is accepted as a value, because only a leading "--" is
            // refused above.
            value = argv[++i];
        }
        // Reached both for "--out=" and for an empty next argument, such as --out "".
        if (value.empty()) {
            error = std::string(opt->name) + " needs a value that is not empty";
            return false;
        }
        // Each --click value is appended in order and never passed to `once`, so --click may
        // repeat.
        if (!opt->value) {
            cl.clicks.push_back(value);
            continue;
        }
        // `once` runs only after the value has been read and found non-empty, so "--out --out"
        // reports a missing value, not a repeat.
        if (!once(opt->name)) return false;
        cl.*(opt->value) = value;
    }
    // These checks run after all arguments are read, so the order of the options does not matter.
    if (cl.scene == "-" && cl.session == "-") {
        error = "--scene - and --session - cannot both read standard input";
        return false;
    }
    // cl.json may come from the first scan, so "--json" given after "--report -" is caught here as
    // well.
    if (cl.report == kStandardOutput && cl.json) {
        error = "--report - and --json cannot both write to standard output";
        return false;
    }
    // Refused when --focus-at is combined with a session or with even one --click.
    if (!cl.focus_at.empty() && (!cl.session.empty() || !cl.clicks.empty())) {
        error = "--focus-at plays one click on its own: it cannot be combined with --session or --click";
        return false;
    }
    return true;
}

// With `json`, one JSON object on one line holding kVersion and kJsonSchemaVersion; otherwise a
// single line of text.
std::string version_text(bool json) {
    if (json)
        return std::string("{\"schema\": \"taverin-host-version\", \"program\": \"taverin-host\", \"version\": \"") + kVersion +
               "\", \"json_schema_version\": " + std::to_string(kJsonSchemaVersion) + "}\n";
    return std::string("taverin-host ") + kVersion + " (the orvik Taverin stand-in host)\n";
}

// The limits section is built from the constants in limits.h, so the bounds it prints follow those
// constants. Real-valued limits go through plain, and integer ones through std::to_string.
std::string help_text() {
    return "usage: taverin-host [options]\n"
           "\n"
           "Loads the orvik Taverin tool module into a stand-in host, activates it in a scene, plays a\n"
           "session of clicks, drags and panel edits through the module's callbacks, and shows what the\n"
           "tool did at each step: a transcript (or JSON), pictures, and optionally a report page.\n"
           "\n"
           "options:\n"
           "  --module FILE      the module file (default: orvik_taverin_64.p beside this program)\n"
           "  --scene FILE       a scene file: JSON, or the host application's own (.lws, known by\n"
           "                     its first line LWSC; the objects it loads are read from their .lwo\n"
           "                     files); without it the built-in demo scene is played; - reads it\n"
           "                     from standard input\n"
           "  --session SESSION  the steps to play instead of the scene's own: a file (- for standard\n"
           "                     input), or JSON text when the argument starts with \"[\"\n"
           "  --click VIEWPORT:X,Y\n"
           "                     also click at a pixel of a viewport (repeatable)\n"
           "  --focus-at VIEWPORT:X,Y\n"
           "                     play only this one click on the scene (not its session), in a\n"
           "                     camera view; exit status 5 when it hits nothing\n"
           "  --out DIR          the folder for the pictures (default: out); per step N,\n"
           "                     step_NN_camera.svg and step_NN_top.svg (step 00: before the first;\n"
           "                     as many digits as the last step's number). Pictures an earlier run\n"
           "                     wrote there and this one does not are removed. The folder is made\n"
           "                     if it is missing, but not its parents\n"
           "  --frames           after the session, play the shot: every frame of the scene's range\n"
           "                     (its \"frames\"), the marks the module draws at each and how sharp\n"
           "                     each object is; then, for each object, the frames where it is soft,\n"
           "                     and the focus chart (focus_chart.svg in --out, and in the report).\n"
           "                     A frame's own pictures are not written: to see frame N's, add the\n"
           "                     step {\"do\": \"frame\", \"number\": N} to the session (--session)\n"
           "  --no-pictures      write no pictures\n"
           "  --report FILE      also write one self-contained HTML page with every step (with\n"
           "                     --no-pictures, without pictures); - writes it to standard output\n"
           "                     in place of the transcript (not with --json)\n"
           "  --json             print the results as JSON (schema: docs/taverin-host-json.md);\n"
           "                     an error is then a JSON object on standard error\n"
           "  --version          print the version (as JSON with --json)\n"
           "  --help             print this help\n"
           "\n"
           "exit status:\n"
           "  0  done\n"
           "  1  the module could not be loaded or activated\n"
           "  2  bad input: the command line, a scene, session or mesh file was refused (nothing is\n"
           "     printed on standard output and nothing is written)\n"
           "  3  a picture, the report or standard output could not be written (nothing is left\n"
           "     half-written; standard output holds the steps played before the failure)\n"
           "  4  an error in the program itself\n"
           "  5  --focus-at hit nothing: the focus is unchanged (the results are printed as usual)\n"
           "Every error is one line on standard error naming the file or argument and the place.\n"
           "Outputs only replace regular files: a device, a named pipe or a socket in the place of\n"
           "one is refused, and a link is followed to the file it leads to.\n"
           "\n"
           "limits (anything beyond is refused):\n"
           "  positions, centres                   at most " + plain(kMaxCoordinate) + " m from 0\n"
           "  sizes, radii, distances, scales      " + plain(kMinLength) + " to " + plain(kMaxCoordinate) + " (m)\n"
           "  film width and height                " + plain(kMinFilm) + " to " + plain(kMaxFilm) + " m\n"
           "  focal length                         " + plain(kMinFocalLength) + " to " + plain(kMaxFocalLength) + " mm\n"
           "  f-stop                               0 (no blur, no limits drawn), or " + plain(kMinFStop) + " to " +
           plain(kMaxFStop) + "\n"
           "  viewport width and height            1 to " + std::to_string(kMaxViewport) + " pixels\n"
           "  panel values                         0, or " + plain(kMinFieldValue) + " to " + plain(kMaxFieldValue) +
           " in size\n"
           "  clicks                               inside their viewport\n"
           "  frames                               numbered within " + std::to_string(kMaxFrame) + " of 0, at most " +
           std::to_string(kMaxFrames) + " a shot, " + plain(kMinFrameRate) + " to " + plain(kMaxFrameRate) + " a second\n"
           "  names                                at most " + std::to_string(kMaxNameLength) + " characters\n"
           "  concave OBJ polygons                 at most " + std::to_string(kMaxConcaveCorners) + " corners\n"
           "  pixel aspect (.lws)                  " + plain(kMinPixelAspect) + " to " + plain(kMaxPixelAspect) + "\n"
           "  triangles a .lws scene loads         at most " + std::to_string(kMaxSceneTriangles) + " in all\n"
           "Files may start with a UTF-8 byte order mark; text in UTF-16 or UTF-32 is refused.\n";
}

}  // namespace host
