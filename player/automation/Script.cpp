// Reading automation scripts line by line.
#include "player/automation/Script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace player {
namespace {

// Covers the wait_until steps when they give no limit of their own; expect_text stores it too, but
// RunScript checks that step with a limit of 0.
constexpr double kDefaultShowTimeout = 10.0;

// Returns a view into the caller's text, so nothing is copied and the text must outlive it. The
// casts are needed because isspace is undefined for negative char values, which UTF-8 bytes can
// be.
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
    // Nothing returned with error still empty means the line has ended; nothing returned with
    // error set means a broken quote. Steps with an optional last argument depend on the
    // difference.
    if (rest.empty()) return std::nullopt;
    std::string out;
    if (rest.front() == '"') {
        std::size_t i = 1;
        for (; i < rest.size() && rest[i] != '"'; ++i) {
            if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
            out.push_back(rest[i]);
        }
        if (i >= rest.size()) {
            error = "unclosed quote";
            return std::nullopt;
        }
        // i stands on the closing quote, so that is removed too. An empty pair of quotes gives an
        // empty token, which is not the same as no token.
        rest.remove_prefix(i + 1);
        return out;
    }
    std::size_t i = 0;
    while (i < rest.size() && !std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
    out.assign(rest.substr(0, i));
    rest.remove_prefix(i);
    return out;
}

// The whole token must be a number: strtod stops early at "12px", so end falls short and it is
// refused. An empty token needs its own test, since there end equals begin and it would pass as 0.
// Infinity and nan are refused too.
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
    // fail:NoFunds gives the reason NoFunds; fail: with nothing after it is five characters long
    // and is refused.
    if (token.rfind("fail:", 0) == 0 && token.size() > 5) return PurchaseAnswer{PurchaseChoice::Fail, token.substr(5)};
    return std::nullopt;
}

// Reads one step; an error message when the line is not a step.
std::optional<std::string> ParseLine(std::string_view line, ScriptStep& step)
{
    std::string error;
    std::string_view rest = line;
    const auto word = NextToken(rest, error);
    if (!word) return "empty step";
    // Takes a token the step can't do without. An error already set by NextToken, such as an
    // unclosed quote, is kept rather than replaced by the "missing" message, so callers can return
    // error as it stands.
    auto need = [&](const char* what) -> std::optional<std::string> {
        auto t = NextToken(rest, error);
        if (!t) error = error.empty() ? std::string("missing ") + what : error;
        return t;
    };
    // Steps with fixed arguments end with this, so a path with spaces but no quotes fails here
    // instead of being cut at its first space. Nothing returned means the line is accepted.
    auto noMore = [&]() -> std::optional<std::string> {
        if (!Trim(rest).empty()) return "unexpected \"" + std::string(Trim(rest)) + "\" at the end";
        return std::nullopt;
    };

    const std::string& w = *word;
    if (w == "tap" || w == "expect_shown" || w == "expect_hidden") {
        step.kind = w == "tap" ? StepKind::Tap : w == "expect_shown" ? StepKind::ExpectShown : StepKind::ExpectHidden;
        auto path = need("object path");
        if (!path) return error;
        step.path = *path;
        return noMore();
    }
    if (w == "hold") {
        step.kind = StepKind::Hold;
        auto path = need("object path");
        if (!path) return error;
        step.path = *path;
        return noMore();
    }
    if (w == "release") {
        step.kind = StepKind::Release;
        return noMore();
    }
    if (w == "drag") {
        step.kind = StepKind::Drag;
        auto path = need("object path");
        if (!path) return error;
        auto dx = need("dx");
        if (!dx) return error;
        auto dy = need("dy");
        if (!dy) return error;
        const auto x = Number(*dx), y = Number(*dy);
        if (!x || !y) return "dx and dy must be numbers";
        step.path = *path;
        step.dx = static_cast<float>(*x);
        step.dy = static_cast<float>(*y);
        return noMore();
    }
    if (w == "wait") {
        step.kind = StepKind::Wait;
        auto s = need("seconds");
        if (!s) return error;
        const auto v = Number(*s);
        if (!v || *v < 0) return "seconds must be a number of at least 0";
        step.seconds = *v;
        return noMore();
    }
    if (w == "wait_until_shown" || w == "wait_until_hidden" || w == "wait_until_usable") {
        step.kind = w == "wait_until_shown" ? StepKind::WaitUntilShown
                  : w == "wait_until_hidden" ? StepKind::WaitUntilHidden
                                             : StepKind::WaitUntilUsable;
        auto path = need("object path");
        if (!path) return error;
        step.path = *path;
        step.seconds = kDefaultShowTimeout;
        if (auto t = NextToken(rest, error)) {
            const auto v = Number(*t);
            if (!v || *v < 0) return "the time limit must be a number of at least 0";
            step.seconds = *v;
        }
        // An unclosed quote gives no token but sets error; without this test noMore would report
        // it as unexpected text, since it is still in rest.
        if (!error.empty()) return error;
        return noMore();
    }
    if (w == "expect_text" || w == "wait_until_text") {
        step.kind = w == "expect_text" ? StepKind::ExpectText : StepKind::WaitUntilText;
        step.seconds = kDefaultShowTimeout;
        auto path = need("object path");
        if (!path) return error;
        step.path = *path;
        // Text without quotes is the whole rest of the line: expect_text HUD/Gold 1 250 looks for
        // "1 250". Quotes are needed for spaces at either end, which are trimmed otherwise, and no
        // text at all expects an empty label.
        rest = Trim(rest);
        if (!rest.empty() && rest.front() == '"') {
            auto text = NextToken(rest, error);
            if (!text) return error;
            step.text = *text;
            return noMore();
        }
        step.text = std::string(rest);
        return std::nullopt;
    }
    if (w == "type") {
        step.kind = StepKind::Type;
        auto path = need("text box path");
        if (!path) return error;
        step.path = *path;
        rest = Trim(rest);
        if (!rest.empty() && rest.front() == '"') {
            auto text = NextToken(rest, error);
            if (!text) return error;
            step.text = *text;
            return noMore();
        }
        // Unlike in expect_text, leaving the text out is an error here; empty quotes took the
        // branch above and are accepted.
        if (rest.empty()) return "missing text";
        step.text = std::string(rest);
        return std::nullopt;
    }
    if (w == "remember" || w == "type_remembered") {
        step.kind = w == "remember" ? StepKind::Remember : StepKind::TypeRemembered;
        auto path = need(w == "remember" ? "label path" : "text box path");
        if (!path) return error;
        step.path = *path;
        return noMore();
    }
    if (w == "restart") {
        step.kind = StepKind::Restart;
        auto id = need("device id");
        if (!id) return error;
        step.text = *id;
        return noMore();
    }
    if (w == "store_next") {
        step.kind = StepKind::StoreNext;
        auto a = need("answer");
        if (!a) return error;
        const auto answer = Answer(*a);
        if (!answer) return "store_next takes approve, cancel, decline, pending or fail:<Reason>";
        step.answer = *answer;
        return noMore();
    }
    if (w == "store_pending") {
        step.kind = StepKind::StorePending;
        auto a = need("outcome");
        if (!a) return error;
        const auto answer = Answer(*a);
        // Answer knows more than this step takes: pending and fail: with a reason parse there but
        // are refused here.
        if (!answer || (answer->choice != PurchaseChoice::Approve && answer->choice != PurchaseChoice::Cancel
                        && answer->choice != PurchaseChoice::Decline))
            return "store_pending takes approve, cancel or decline";
        step.answer = *answer;
        return noMore();
    }
    if (w == "store_refund" || w == "store_sweep") {
        step.kind = w == "store_refund" ? StepKind::StoreRefund : StepKind::StoreSweep;
        return noMore();
    }
    if (w == "store_clock") {
        step.kind = StepKind::StoreClock;
        auto hours = need("hours");
        if (!hours) return error;
        const auto value = Number(*hours);
        // The limit is 24 * 365 = 8760 hours. The step carries seconds, so 1.5 hours becomes 5400.
        if (!value || *value <= 0 || *value > 24 * 365) return "store_clock takes a number of hours, more than 0 and at most a year";
        step.seconds = *value * 3600;
        return noMore();
    }
    if (w == "print_tree") {
        step.kind = StepKind::PrintTree;
        if (auto path = NextToken(rest, error)) step.path = *path;
        if (!error.empty()) return error;
        return noMore();
    }
    if (w == "expect_sound") {
        step.kind = StepKind::ExpectSound;
        auto clip = need("clip");
        if (!clip) return error;
        step.text = *clip;
        return noMore();
    }
    if (w == "expect_music") {
        step.kind = StepKind::ExpectMusic;
        auto clip = need("clip");
        if (!clip) return error;
        auto volume = need("volume");
        if (!volume) return error;
        const auto v = Number(*volume);
        if (!v || *v < 0 || *v > 1) return "the volume must be a number from 0 to 1";
        step.text = *clip;
        // The volume travels in seconds, a field this step has no other use for; RunScript reads
        // it back as a volume.
        step.seconds = *v;
        return noMore();
    }
    if (w == "expect_layout") {
        step.kind = StepKind::ExpectLayout;
        return noMore();
    }
    if (w == "screenshot") {
        step.kind = StepKind::Screenshot;
        auto name = need("name");
        if (!name) return error;
        if (!IsSafeScreenshotName(*name)) return "a screenshot name is letters, digits, '-', '_' and '.'";
        step.path = *name;
        return noMore();
    }
    return "unknown step \"" + w + "\"";
}

} // namespace

// With no slash and no leading dot, a name can't be ".." or point into another folder when the
// host joins it to its screenshot folder. 128 characters are accepted, 129 are not.
bool IsSafeScreenshotName(std::string_view name)
{
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

ParsedScript ParseScript(std::string_view text)
{
    ParsedScript out;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // the line in the file.
        ++number;
        const std::string_view trimmed = Trim(line);
        // A # starts a comment only at the beginning of a line; after a step it is read as more of
        // that step.
        if (trimmed.empty() || trimmed.front() == '#') continue;
        ScriptStep step;
        step.line = number;
        step.source = std::string(trimmed);
        // One bad line empties the whole script, so no caller runs the steps before it. step may
        // be half filled at this point and is dropped.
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
