// Reading automation scripts line by line.
#include "player/automation/Script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace player {
namespace {

// Turns the text of an automation script into a list of typed steps, or into one message about the
// first bad line. ParseScript cuts the text into lines, ParseLine looks the first word up in
// kStepForms, and that form's parse function reads the rest through StepArgs and fills the
// ScriptStep. A Failure that holds a string is an error and an empty one is success, so the branch
// of `if (auto error = ...)` is the failing one. ScriptOptions reads the comment header
// separately, with the same tokenizer.
constexpr double kDefaultShowTimeout = 10.0;

// The casts matter: isspace is undefined for negative values, which a plain char can give for
// bytes above 127.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Takes one token off the front of rest: a quoted string or a run of non-spaces.
std::optional<std::string> NextToken(std::string_view& rest, std::string& error)
{
    rest = Trim(rest);
    // No token with the error left untouched means the end of the input; an unclosed quote also
    // returns none but sets the error.
    if (rest.empty()) return std::nullopt;
    std::string out;
    if (rest.front() == '"') {
        std::size_t i = 1;
        for (; i < rest.size() && rest[i] != '"'; ++i) {
            // A backslash makes the next character literal, so \" doesn't end the token and \n
            // gives a plain n.
            if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
            out.push_back(rest[i]);
        }
        if (i >= rest.size()) {
            error = "unclosed quote";
            return std::nullopt;
        }
        // Drops the closing quote as well. An empty pair of quotes gives an empty token, which is
        // not the same as none.
        rest.remove_prefix(i + 1);
        return out;
    }
    // A quote counts only at the front of a token, so a"b is one word with the quote kept in it.
    std::size_t i = 0;
    while (i < rest.size() && !std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
    out.assign(rest.substr(0, i));
    rest.remove_prefix(i);
    return out;
}

// Accepts a token only when strtod uses all of it and the result is finite: "1.5" and "1e3" pass,
// "5s", "inf" and "nan" don't. The empty token needs its own test, because there end equals begin
// and the length check would pass.
std::optional<double> Number(const std::string& token)
{
    const char* begin = token.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (token.empty() || end != begin + token.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<PurchaseAnswer> Answer(const std::string& token)
{
    if (token == "approve") return PurchaseAnswer{PurchaseChoice::Approve, {}};
    if (token == "cancel") return PurchaseAnswer{PurchaseChoice::Cancel, {}};
    if (token == "decline") return PurchaseAnswer{PurchaseChoice::Decline, {}};
    if (token == "pending") return PurchaseAnswer{PurchaseChoice::Pending, {}};
    // The length test refuses a bare "fail:", while "fail:X" carries "X". The reason is part of
    // one token, so a reason with spaces needs quotes around the whole word.
    if (token.rfind("fail:", 0) == 0 && token.size() > 5) return PurchaseAnswer{PurchaseChoice::Fail, token.substr(5)};
    return std::nullopt;
}

using Failure = std::optional<std::string>;

// The words after a step's name, taken one at a time; the first problem met is kept.
class StepArgs {
public:
    explicit StepArgs(std::string_view rest)
        : rest_(rest)
    {
    }

    const std::string& error() const { return error_; }
    // The next word, which the step needs; none (with the error set) when it is missing.
    std::optional<std::string> Need(const char* what)
    {
        auto t = NextToken(rest_, error_);
        // Keeps the "unclosed quote" message when NextToken has set it, instead of calling the
        // word missing.
        if (!t && error_.empty()) error_ = std::string("missing ") + what;
        return t;
    }
    // The next word, which the step may leave out.
    std::optional<std::string> Next() { return NextToken(rest_, error_); }
    // A quoted text, or else the rest of the line as it stands (empty when there is none).
    Failure Text(std::string& text, bool& quoted)
    {
        rest_ = Trim(rest_);
        quoted = !rest_.empty() && rest_.front() == '"';
        // Unquoted text is taken raw, with backslashes and inner quotes as written. rest_ is not
        // consumed here, so NoMore would refuse the line afterwards; callers ask it only when
        // quoted is true.
        if (!quoted) {
            text = std::string(rest_);
            return std::nullopt;
        }
        auto t = NextToken(rest_, error_);
        if (!t) return error_;
        text = *t;
        return std::nullopt;
    }
    Failure NoMore() const
    {
        if (!Trim(rest_).empty()) return "unexpected \"" + std::string(Trim(rest_)) + "\" at the end";
        return std::nullopt;
    }

private:
    // A view into the caller's line, shortened from the front as words are taken, so that text
    // must outlive this object.
    std::string_view rest_;
    // Empty until a quote is unclosed or a needed word is missing. Next returns none both at the
    // end of the line and on a bad quote, so its callers look here to tell the two apart.
    std::string error_;
};

// A step of one word (an object's path, a device id, a clip), by what it is.
Failure ParseOneWord(StepArgs& args, std::string& into, const char* what)
{
    auto word = args.Need(what);
    if (!word) return args.error();
    into = *word;
    return args.NoMore();
}

Failure ParseNothingMore(StepArgs& args, ScriptStep&) { return args.NoMore(); }

Failure ParseDrag(StepArgs& args, ScriptStep& step)
{
    auto path = args.Need("object path");
    if (!path) return args.error();
    auto dx = args.Need("dx");
    if (!dx) return args.error();
    auto dy = args.Need("dy");
    if (!dy) return args.error();
    const auto x = Number(*dx), y = Number(*dy);
    if (!x || !y) return "dx and dy must be numbers";
    step.path = *path;
    step.dx = static_cast<float>(*x);
    step.dy = static_cast<float>(*y);
    return args.NoMore();
}

Failure ParseWait(StepArgs& args, ScriptStep& step)
{
    auto s = args.Need("seconds");
    if (!s) return args.error();
    const auto v = Number(*s);
    if (!v || *v < 0) return "seconds must be a number of at least 0";
    step.seconds = *v;
    return args.NoMore();
}

// wait_until_shown, _hidden and _usable: a path and a time limit that may be left out.
Failure ParseWaitUntil(StepArgs& args, ScriptStep& step)
{
    auto path = args.Need("object path");
    if (!path) return args.error();
    step.path = *path;
    // Set before the optional word is read, so a line without a limit waits up to 10 seconds.
    step.seconds = kDefaultShowTimeout;
    if (auto t = args.Next()) {
        const auto v = Number(*t);
        if (!v || *v < 0) return "the time limit must be a number of at least 0";
        step.seconds = *v;
    }
    // Next gave none for an unclosed quote too. NoMore would still refuse such a line, but only as
    // unexpected text, hiding the real reason.
    if (!args.error().empty()) return args.error();
    return args.NoMore();
}

// expect_text and wait_until_text: a path and the text, quoted or the rest of the line.
Failure ParseTextCheck(StepArgs& args, ScriptStep& step)
{
    step.seconds = kDefaultShowTimeout;
    auto path = args.Need("object path");
    if (!path) return args.error();
    step.path = *path;
    bool quoted = false;
    if (auto error = args.Text(step.text, quoted)) return error;
    // Unquoted text already runs to the end of the line, so only a quoted one can have something
    // after it. A path with nothing behind it is accepted and gives an empty text.
    return quoted ? args.NoMore() : std::nullopt;
}

Failure ParseType(StepArgs& args, ScriptStep& step)
{
    auto path = args.Need("text box path");
    if (!path) return args.error();
    step.path = *path;
    bool quoted = false;
    if (auto error = args.Text(step.text, quoted)) return error;
    if (quoted) return args.NoMore();
    // Empty text passes only when written out as ""; a path alone is an error here, unlike in
    // ParseTextCheck.
    if (step.text.empty()) return "missing text";
    return std::nullopt;
}

Failure ParseStoreNext(StepArgs& args, ScriptStep& step)
{
    auto a = args.Need("answer");
    if (!a) return args.error();
    const auto answer = Answer(*a);
    if (!answer) return "store_next takes approve, cancel, decline, pending or fail:<Reason>";
    step.answer = *answer;
    return args.NoMore();
}

Failure ParseStorePending(StepArgs& args, ScriptStep& step)
{
    auto a = args.Need("outcome");
    if (!a) return args.error();
    const auto answer = Answer(*a);
    // Answer also knows pending and fail, which can't settle a purchase here, so its result is
    // narrowed to three choices.
    if (!answer || (answer->choice != PurchaseChoice::Approve && answer->choice != PurchaseChoice::Cancel
                    && answer->choice != PurchaseChoice::Decline))
        return "store_pending takes approve, cancel or decline";
    step.answer = *answer;
    return args.NoMore();
}

Failure ParseStoreClock(StepArgs& args, ScriptStep& step)
{
    auto hours = args.Need("hours");
    if (!hours) return args.error();
    const auto value = Number(*hours);
    // The limit is in hours, 24 * 365 = 8760, while the step stores seconds: 1.5 hours becomes
    // 5400.
    if (!value || *value <= 0 || *value > 24 * 365) return "store_clock takes a number of hours, more than 0 and at most a year";
    step.seconds = *value * 3600;
    return args.NoMore();
}

// print_tree: the whole scene, or the object at a path.
Failure ParsePrintTree(StepArgs& args, ScriptStep& step)
{
    if (auto path = args.Next()) step.path = *path;
    if (!args.error().empty()) return args.error();
    return args.NoMore();
}

Failure ParseExpectMusic(StepArgs& args, ScriptStep& step)
{
    auto clip = args.Need("clip");
    if (!clip) return args.error();
    auto volume = args.Need("volume");
    if (!volume) return args.error();
    const auto v = Number(*volume);
    if (!v || *v < 0 || *v > 1) return "the volume must be a number from 0 to 1";
    step.text = *clip;
    // The seconds field carries the volume for this step, and text carries the clip, so whoever
    // reads a step must go by its kind first.
    step.seconds = *v;
    return args.NoMore();
}

Failure ParseScreenshot(StepArgs& args, ScriptStep& step)
{
    auto name = args.Need("name");
    if (!name) return args.error();
    // Checked while parsing, so a bad name fails the script before it yields any steps.
    if (!IsSafeScreenshotName(*name)) return "a screenshot name is letters, digits, '-', '_' and '.'";
    step.path = *name;
    return args.NoMore();
}

// Every step a script may write: its name, its kind and how the rest of its line reads.
struct StepForm {
    std::string_view word;
    StepKind kind;
    // Called after ParseLine has set the kind, with only the words after the step's name left to
    // read.
    Failure (*parse)(StepArgs& args, ScriptStep& step);
};

Failure ParseObjectPath(StepArgs& args, ScriptStep& step) { return ParseOneWord(args, step.path, "object path"); }
Failure ParseLabelPath(StepArgs& args, ScriptStep& step) { return ParseOneWord(args, step.path, "label path"); }
Failure ParseTextBoxPath(StepArgs& args, ScriptStep& step) { return ParseOneWord(args, step.path, "text box path"); }
Failure ParseRestart(StepArgs& args, ScriptStep& step) { return ParseOneWord(args, step.text, "device id"); }
Failure ParseExpectSound(StepArgs& args, ScriptStep& step) { return ParseOneWord(args, step.text, "clip"); }

// Matched by whole word and case, so "wait" doesn't catch "wait_until_shown" and the order of rows
// doesn't matter as long as names are unique. A new step needs a row here, or ParseLine reports it
// as unknown.
constexpr StepForm kStepForms[] = {
    {"tap", StepKind::Tap, ParseObjectPath},
    {"expect_shown", StepKind::ExpectShown, ParseObjectPath},
    {"expect_hidden", StepKind::ExpectHidden, ParseObjectPath},
    {"hold", StepKind::Hold, ParseObjectPath},
    {"release", StepKind::Release, ParseNothingMore},
    {"drag", StepKind::Drag, ParseDrag},
    {"wait", StepKind::Wait, ParseWait},
    {"wait_until_shown", StepKind::WaitUntilShown, ParseWaitUntil},
    {"wait_until_hidden", StepKind::WaitUntilHidden, ParseWaitUntil},
    {"wait_until_usable", StepKind::WaitUntilUsable, ParseWaitUntil},
    {"expect_text", StepKind::ExpectText, ParseTextCheck},
    {"wait_until_text", StepKind::WaitUntilText, ParseTextCheck},
    {"type", StepKind::Type, ParseType},
    {"remember", StepKind::Remember, ParseLabelPath},
    {"type_remembered", StepKind::TypeRemembered, ParseTextBoxPath},
    {"restart", StepKind::Restart, ParseRestart},
    {"store_next", StepKind::StoreNext, ParseStoreNext},
    {"store_pending", StepKind::StorePending, ParseStorePending},
    {"store_refund", StepKind::StoreRefund, ParseNothingMore},
    {"store_sweep", StepKind::StoreSweep, ParseNothingMore},
    {"store_clock", StepKind::StoreClock, ParseStoreClock},
    {"print_tree", StepKind::PrintTree, ParsePrintTree},
    {"expect_sound", StepKind::ExpectSound, ParseExpectSound},
    {"expect_music", StepKind::ExpectMusic, ParseExpectMusic},
    {"expect_layout", StepKind::ExpectLayout, ParseNothingMore},
    {"screenshot", StepKind::Screenshot, ParseScreenshot},
};

// Reads one step; an error message when the line is not a step.
Failure ParseLine(std::string_view line, ScriptStep& step)
{
    std::string error;
    std::string_view rest = line;
    const auto word = NextToken(rest, error);
    if (!word) return "empty step";
    for (const StepForm& form : kStepForms) {
        if (form.word != *word) continue;
        step.kind = form.kind;
        StepArgs args(rest);
        return form.parse(args, step);
    }
    return "unknown step \"" + *word + "\"";
}

} // namespace

// Takes 1 to 128 characters and no leading dot: "shot-1.png" passes, while "..", ".hidden" and
// "a/b" don't, so a name can't hold a path separator.
bool IsSafeScreenshotName(std::string_view name)
{
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

// Reads the words after "options:" from the first comment that starts with it, looking only at
// blank and comment lines above the first step. The line `# options: a "b c"` gives a and b c.
// Later option lines are ignored, and words read before an unclosed quote are kept.
std::vector<std::string> ScriptOptions(std::string_view text)
{
    constexpr std::string_view kOptions = "options:";
    std::vector<std::string> words;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // The last line may lack a newline. Without the npos case, end + 1 would wrap to 0,
        // nothing would be removed and the loop would not end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty()) continue;
        if (line.front() != '#') break; // the first step ends the header
        line = Trim(line.substr(1));
        if (!line.starts_with(kOptions)) continue;
        std::string_view rest = line.substr(kOptions.size());
        std::string error;
        while (auto word = NextToken(rest, error)) words.push_back(std::move(*word));
        break;
    }
    return words;
}

ParsedScript ParseScript(std::string_view text)
{
    ParsedScript out;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blanks and comments are skipped, so the number matches the line in an
        // editor.
        ++number;
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        ScriptStep step;
        step.line = number;
        step.source = std::string(trimmed);
        if (auto error = ParseLine(trimmed, step)) {
            out.error = "line " + std::to_string(number) + ": " + step.source + ": " + *error;
            out.steps.clear();
            return out;
        }
        out.steps.push_back(std::move(step));
    }
    return out;
}

} // namespace player
