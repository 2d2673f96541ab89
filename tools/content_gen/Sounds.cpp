// Synthesised sounds: clicks, hits, attack whooshes, zaps and bursts, win and lose jingles,
// and a short voiced call per character (22 050 Hz, mono, 16-bit PCM WAV); and the two themes,
// each over ninety seconds in sections, 44 100 Hz stereo, as Ogg Vorbis.
#include "content_gen/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <random>
#include <vector>

#include "content_gen/OggVorbis.h"
#include "content_gen/Roster.h"

namespace contentgen {
namespace {

constexpr int kEffectsRate = 22050;
constexpr int kMusicRate = 44100;
// The rate the instruments below play at: the effects' unless a theme is being made.
int kRate = kEffectsRate;

// Makes the themes at the music's rate, the rest at the effects'.
struct MusicRate {
    MusicRate() { kRate = kMusicRate; }
    ~MusicRate() { kRate = kEffectsRate; }
    MusicRate(const MusicRate&) = delete;
    MusicRate& operator=(const MusicRate&) = delete;
};
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

using Samples = std::vector<float>;

struct Stereo {
    Samples left, right;
};

// The themes' encoding: about 64 kbit/s, small in the repository and clean enough for a game.
constexpr float kMusicQuality = 0.0f;

// Calls f once per sample in playing order, with t in seconds and u as progress from 0 to just
// under 1. Generators that carry a phase, a filter or a random stream from sample to sample depend
// on that order. The length is cut to whole samples: 0.05 s gives 1102.
Samples Make(float seconds, const std::function<float(float t, float u)>& f)
{
    const int n = static_cast<int>(seconds * kRate);
    Samples s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = f(static_cast<float>(i) / kRate, static_cast<float>(i) / static_cast<float>(n));
    return s;
}

// Attack and release so no clip starts or ends with a click.
float Envelope(float u, float attack = 0.02f, float release = 0.3f)
{
    // Attack and release are shares of the clip, not seconds. With the defaults it rises over the
    // first 2% and falls over the last 30%, so u = 0.85 gives half volume.
    const float a = std::min(1.0f, u / attack);
    const float r = u > 1 - release ? (1 - u) / release : 1.0f;
    return a * std::max(0.0f, r);
}

// Mixes s in from `at` seconds on, growing the target with silence where needed. Sums are not
// limited here; WriteWav handles the peak.
void Add(Samples& into, const Samples& s, float at, float gain = 1.0f)
{
    const auto start = static_cast<std::size_t>(at * kRate);
    if (into.size() < start + s.size()) into.resize(start + s.size(), 0.0f);
    for (std::size_t i = 0; i < s.size(); ++i) into[start + i] += s[i] * gain;
}

// A sine with a quieter octave above it. The decay is per second: at 60 a click of 0.06 s has
// faded to about 3% by its end, while the default 4 lets a note ring.
Samples Tone(float freq, float seconds, float gain = 0.5f, float decay = 4.0f)
{
    return Make(seconds, [=](float t, float u) {
        return gain * Envelope(u, 0.01f, 0.2f) * std::exp(-decay * t) * (std::sin(kTau * freq * t) + 0.3f * std::sin(kTau * 2 * freq * t));
    });
}

// Noise through a one-pole low-pass whose corner sweeps from `from` to `to` Hz.
Samples Whoosh(float seconds, float from, float to, unsigned seed, float gain = 0.6f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-1, 1);
    // The filter's memory, captured by reference so that it lasts from one sample to the next.
    float y = 0;
    return Make(seconds, [&](float, float u) {
        const float corner = from + (to - from) * u;
        // The share of the gap to the new noise value that the filter closes per sample. A higher
        // corner follows faster and sounds brighter: 4000 Hz gives about 0.68.
        const float k = 1 - std::exp(-kTau * corner / kRate);
        y += k * (noise(rng) - y);
        // Half a sine wave over the clip swells it from silence and back, so Envelope is not
        // needed; 2.5 lifts the noise, which filtering makes quieter.
        return gain * 2.5f * y * std::sin(std::numbers::pi_v<float> * u);
    });
}

Samples Sweep(float seconds, float from, float to, float gain = 0.4f)
{
    float phase = 0;
    return Make(seconds, [&](float, float u) {
        // The phase is summed step by step because the frequency keeps changing; multiplying the
        // current frequency by t would bend the pitch. The glide is geometric, so 200 to 800 Hz
        // passes 400 at the halfway point, and both ends must be above zero.
        phase += kTau * (from * std::pow(to / from, u)) / kRate;
        const float square = std::sin(phase) > 0 ? 1.0f : -1.0f;
        return gain * Envelope(u, 0.02f, 0.4f) * (0.6f * std::sin(phase) + 0.25f * square);
    });
}

Samples Thump(float freq, float seconds, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-1, 1);
    return Make(seconds, [&](float t, float u) {
        // Since u grows with t, the factor 1 - 0.5u makes the heard pitch fall steadily from freq
        // towards zero: 110 Hz is at 55 halfway. The noise dies faster than the tone (30 against
        // 12 per second), leaving a knock at the start and a body after it.
        return Envelope(u, 0.005f, 0.5f) * (0.8f * std::sin(kTau * freq * t * (1.0f - 0.5f * u)) * std::exp(-12 * t) + 0.35f * noise(rng) * std::exp(-30 * t));
    });
}

// A sung vowel: harmonics of the pitch, shaped by two formants, with a little vibrato.
Samples Voice(float pitch, float seconds, float rise)
{
    float phase = 0;
    return Make(seconds, [&](float t, float u) {
        // The pitch drifts by `rise` over the clip (0.15 ends 15% higher, a negative value falls),
        // with a vibrato of 2% either way at 5.5 Hz.
        const float f0 = pitch * (1 + rise * u) * (1 + 0.02f * std::sin(kTau * 5.5f * t));
        phase += kTau * f0 / kRate;
        float v = 0;
        // All harmonics use multiples of one phase, so they stay locked together as the pitch
        // moves. The 14th stays below half the sample rate up to a pitch of about 787 Hz; above
        // that it would fold back as a false tone.
        for (int h = 1; h <= 14; ++h) {
            const float f = f0 * static_cast<float>(h);
            // Peaks at 700 and 1200 Hz over a floor of 0.15 that keeps the other harmonics
            // audible. At a pitch of 220 Hz the third harmonic, 660, lands near the first peak and
            // gets about 1.15.
            const float formant = std::exp(-std::pow((f - 700) / 250, 2.0f)) + 0.6f * std::exp(-std::pow((f - 1200) / 300, 2.0f)) + 0.15f;
            v += formant * std::sin(phase * static_cast<float>(h)) / static_cast<float>(h);
        }
        return 0.45f * Envelope(u, 0.06f, 0.35f) * v;
    });
}

Samples Arpeggio(float root, const std::vector<float>& semitones, float step, float gain = 0.4f)
{
    Samples out;
    // Each note lasts 2.5 steps but the next starts after one, so they ring into each other. Four
    // notes at a step of 0.06 s start at 0, 0.06, 0.12 and 0.18 and end at 0.33 s.
    for (std::size_t i = 0; i < semitones.size(); ++i)
        Add(out, Tone(root * std::pow(2.0f, semitones[i] / 12.0f), step * 2.5f, gain, 3.0f), step * static_cast<float>(i));
    return out;
}

// Music: notes laid into a loop of whole bars, in stereo; what rings past the end is folded
// back onto the start, so the loop plays on without a seam.
struct Loop {
    float bpm;
    int bars;
    Samples left, right;

    Loop(float bpm_, int bars_)
        : bpm(bpm_)
        , bars(bars_)
        , left(static_cast<std::size_t>(Seconds(static_cast<float>(bars_) * 4.0f) * kRate), 0.0f)
        , right(left.size(), 0.0f)
    {
    }
    float Seconds(float beats) const { return beats * 60.0f / bpm; }
    // pan from -1 (left) to 1 (right), at equal power.
    void Lay(const Samples& s, float beat, float gain, float pan = 0.0f)
    {
        const std::size_t n = left.size();
        const auto start = static_cast<std::size_t>(Seconds(beat) * kRate);
        const float angle = (pan + 1.0f) * std::numbers::pi_v<float> * 0.25f;
        const float l = gain * std::cos(angle) * std::numbers::sqrt2_v<float>;
        const float r = gain * std::sin(angle) * std::numbers::sqrt2_v<float>;
        for (std::size_t i = 0; i < s.size(); ++i) {
            left[(start + i) % n] += s[i] * l;
            right[(start + i) % n] += s[i] * r;
        }
    }
};

// Equal temperament, 12 semitones to the octave: 0 is 440 Hz, -12 is 220 and 12 is 880.
float Note(float semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

// A soft chord tone: a few detuned partials, slow in and out.
Samples Pad(float freq, float seconds)
{
    return Make(seconds, [=](float t, float u) {
        // The partial at 1.003 times the pitch drifts against the first and makes a slow beat,
        // about 0.66 times a second at 220 Hz.
        const float v = std::sin(kTau * freq * t) + 0.5f * std::sin(kTau * freq * 1.003f * t) +
                        0.25f * std::sin(kTau * 2.0f * freq * t) + 0.12f * std::sin(kTau * 3.0f * freq * t);
        return 0.18f * Envelope(u, 0.25f, 0.35f) * v;
    });
}

// A held lead note with a little vibrato, for the melodies.
Samples Lead(float freq, float seconds, float gain = 0.22f)
{
    return Make(seconds, [=](float t, float u) {
        const float f = freq * (1.0f + 0.006f * std::sin(kTau * 5.0f * t) * std::min(1.0f, t * 4.0f));
        const float v = std::sin(kTau * f * t) + 0.35f * std::sin(kTau * 2.0f * f * t) + 0.1f * std::sin(kTau * 3.0f * f * t);
        return gain * Envelope(u, 0.04f, 0.3f) * v;
    });
}

Samples Pluck(float freq, float seconds, float gain = 0.3f)
{
    return Make(seconds, [=](float t, float u) {
        // Fades at 6 per second, so about 5% is left after half a second however long the clip is.
        return gain * Envelope(u, 0.01f, 0.3f) * std::exp(-6.0f * t) *
               (std::sin(kTau * freq * t) + 0.4f * std::sin(kTau * 2.0f * freq * t) + 0.15f * std::sin(kTau * 3.0f * freq * t));
    });
}

Samples Bass(float freq, float seconds, float drive)
{
    return Make(seconds, [=](float t, float u) {
        const float s = std::sin(kTau * freq * t);
        // drive mixes in a square wave of the same sign as the sine: 0 leaves a pure sine, 1 adds
        // 0.3 to each half-wave for a harder edge.
        return 0.45f * Envelope(u, 0.01f, 0.25f) * std::exp(-2.5f * t) * (s + drive * (s > 0 ? 0.3f : -0.3f));
    });
}

Samples Hat(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-1, 1);
    // The previous noise value, kept across samples for the difference below.
    float last = 0;
    return Make(0.05f, [&](float t, float) {
        const float n = noise(rng);
        const float high = n - last; // a first difference: only the hiss
        last = n;
        return 0.25f * high * std::exp(-70.0f * t);
    });
}

// Noise over a 190 Hz tone. It has no Envelope: the hit starts at full strength, and the decay
// leaves about 1% by the end of its 0.2 s.
Samples Snare(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-1, 1);
    return Make(0.2f, [&](float t, float) {
        return (0.5f * noise(rng) + 0.4f * std::sin(kTau * 190.0f * t)) * std::exp(-22.0f * t);
    });
}

// A chord as semitones from A4: root, third, fifth.
struct Chord {
    float root, third, fifth;
};

// Which chord each bar of a section plays, and the melody's notes over it (semitones from A4,
// one a beat; NaN rests).
struct Section {
    std::vector<Chord> chords; // one a bar, repeated over the section
    int bars;
};

constexpr float REST = -100.0f;

// The menu's theme, some 94 s at 92 bpm: a quiet opening of pads, the arpeggio over Am F C G,
// a bridge in D minor with a melody, the arpeggio again with the melody an octave up, and a
// closing that thins back to the opening, so the loop comes round without a seam.
Stereo MenuTheme()
{
    const MusicRate rate;
    const Section sections[] = {
        {{{-12, -9, -5}, {-16, -12, -9}}, 4},                                       // opening: Am F
        {{{-12, -9, -5}, {-16, -12, -9}, {-9, -5, -2}, {-14, -10, -7}}, 8},           // A: Am F C G
        {{{-7, -4, 0}, {-12, -9, -5}, {-16, -12, -9}, {-20, -16, -13}}, 8},           // bridge: Dm Am F E
        {{{-12, -9, -5}, {-16, -12, -9}, {-9, -5, -2}, {-14, -10, -7}}, 8},           // A again, the melody up
        {{{-16, -12, -9}, {-14, -10, -7}, {-12, -9, -5}, {-12, -9, -5}}, 8},          // closing: F G Am Am
    };
    const float melody[16] = {0, REST, 3, 5, 7, REST, 5, 3, 2, REST, 0, 2, 3, 2, 0, REST};
    int total = 0;
    for (const Section& s : sections) total += s.bars;
    Loop loop(92.0f, total);
    unsigned seed = 101;
    int bar = 0;
    for (std::size_t si = 0; si < std::size(sections); ++si) {
        const Section& section = sections[si];
        for (int k = 0; k < section.bars; ++k, ++bar) {
            const Chord& c = section.chords[static_cast<std::size_t>(k) % section.chords.size()];
            const float b = 4.0f * static_cast<float>(bar);
            float pan = -0.5f;
            for (float tone : {c.root, c.third, c.fifth}) {
                loop.Lay(Pad(Note(tone), loop.Seconds(4.2f)), b, 0.7f, pan);
                pan += 0.5f;
            }
            if (si == 0) continue; // the opening: pads alone
            loop.Lay(Bass(Note(c.root - 12), loop.Seconds(1.8f), 0.0f), b, 0.8f);
            loop.Lay(Bass(Note(c.root - 12), loop.Seconds(1.8f), 0.0f), b + 2.5f, 0.6f);
            const bool thin = si == 4 && k >= 4; // the closing's last bars lead back to the opening
            const float arp[8] = {c.root, c.third, c.fifth, c.root + 12, c.fifth, c.third + 12, c.fifth + 12, c.root + 12};
            for (int i = 0; i < 8; ++i)
                loop.Lay(Pluck(Note(arp[i] + 12), loop.Seconds(1.2f), 0.22f), b + 0.5f * static_cast<float>(i),
                    thin ? 0.45f : (si == 3 ? 0.9f : 0.7f), i % 2 ? 0.45f : -0.45f);
            if (!thin)
                for (int i = 0; i < 4; ++i) loop.Lay(Hat(seed++), b + static_cast<float>(i) + 0.5f, 0.3f, 0.3f);
            if (si == 2 || si == 3) {
                const float up = si == 3 ? 12.0f : 0.0f;
                for (int i = 0; i < 4; ++i) {
                    const float note = melody[(static_cast<std::size_t>(k) * 4 + static_cast<std::size_t>(i)) % 16];
                    if (note > REST) loop.Lay(Lead(Note(note + up), loop.Seconds(0.95f)), b + static_cast<float>(i), 0.8f, 0.15f);
                }
            }
        }
    }
    return {std::move(loop.left), std::move(loop.right)};
}

// The combat theme, some 97 s at 138 bpm: the driving riff over Dm Bb C A, a section in G minor
// with a lead, a breakdown of drums and bass, and the riff again with everything.
Stereo CombatTheme()
{
    const MusicRate rate;
    const Section sections[] = {
        {{{-7, -4, 0}, {-11, -7, -4}, {-9, -5, -2}, {-12, -8, -5}}, 16}, // A: Dm Bb C A
        {{{-14, -11, -7}, {-7, -4, 0}, {-11, -7, -4}, {-12, -8, -5}}, 16}, // B: Gm Dm Bb A
        {{{-7, -4, 0}, {-7, -4, 0}, {-11, -7, -4}, {-12, -8, -5}}, 8},   // breakdown
        {{{-7, -4, 0}, {-11, -7, -4}, {-9, -5, -2}, {-12, -8, -5}}, 16}, // A again, full
    };
    const float lead[8] = {5, 3, 0, 3, 5, 7, 8, 7};
    int total = 0;
    for (const Section& s : sections) total += s.bars;
    Loop loop(138.0f, total);
    unsigned seed = 201;
    int bar = 0;
    for (std::size_t si = 0; si < std::size(sections); ++si) {
        const Section& section = sections[si];
        const bool breakdown = si == 2;
        for (int k = 0; k < section.bars; ++k, ++bar) {
            const Chord& c = section.chords[static_cast<std::size_t>(k) % section.chords.size()];
            const float b = 4.0f * static_cast<float>(bar);
            for (int i = 0; i < 8; ++i)
                loop.Lay(Bass(Note(c.root - 24 + (i % 4 == 3 ? 12.0f : 0.0f)), loop.Seconds(0.45f), 1.0f), b + 0.5f * static_cast<float>(i), 0.9f);
            for (int i = 0; i < 4; ++i) loop.Lay(Thump(60, 0.25f, seed++), b + static_cast<float>(i), 0.9f);
            loop.Lay(Snare(seed++), b + 1.0f, 0.6f, 0.1f);
            loop.Lay(Snare(seed++), b + 3.0f, 0.6f, 0.1f);
            for (int i = 0; i < 8; ++i) loop.Lay(Hat(seed++), b + 0.5f * static_cast<float>(i) + 0.25f, 0.4f, 0.35f);
            if (breakdown) continue;
            float pan = -0.6f;
            for (float tone : {c.root, c.third, c.fifth}) {
                loop.Lay(Pad(Note(tone), loop.Seconds(4.1f)), b, 0.45f, pan);
                pan += 0.6f;
            }
            const float riff[4] = {c.fifth + 12, c.third + 12, c.root + 12, c.third + 12};
            for (int i = 0; i < 4; ++i)
                loop.Lay(Sweep(loop.Seconds(0.4f), Note(riff[i]), Note(riff[i]) * 0.98f, 0.25f), b + static_cast<float>(i) + 0.5f,
                    si == 3 ? 0.8f : 0.5f, -0.3f);
            if (si == 1 || (si == 3 && k >= 8))
                for (int i = 0; i < 2; ++i)
                    loop.Lay(Lead(Note(lead[(static_cast<std::size_t>(k) * 2 + static_cast<std::size_t>(i)) % 8] + 12), loop.Seconds(1.9f), 0.2f),
                        b + 2.0f * static_cast<float>(i), 0.8f, 0.3f);
        }
    }
    return {std::move(loop.left), std::move(loop.right)};
}

bool WriteWav(const std::filesystem::path& file, Samples s)
{
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // Only ever turns down: a peak of 1.8 is scaled by 0.5, while a quiet clip keeps its level.
    const float scale = peak > 0.9f ? 0.9f / peak : 1.0f; // never clip
    // Names such as "ui/click" carry a subfolder, which has to exist before the file can be
    // opened.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    // Writes the lowest byte first, as WAV requires, whatever the machine's own byte order.
    auto u32 = [&](std::uint32_t v) { out.put(static_cast<char>(v & 255)).put(static_cast<char>((v >> 8) & 255)).put(static_cast<char>((v >> 16) & 255)).put(static_cast<char>(v >> 24)); };
    auto u16 = [&](std::uint16_t v) { out.put(static_cast<char>(v & 255)).put(static_cast<char>(v >> 8)); };
    const auto bytes = static_cast<std::uint32_t>(s.size() * 2);
    out.write("RIFF", 4);
    // Counts what follows this field: 36 more header bytes and then the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    // Bytes per second: one channel of two-byte samples.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // Goes through the signed type first so that negative samples keep their two's complement
    // bits: -0.5 becomes -16383 and is written as 0xC001.
    for (float v : s) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(v * scale, -1.0f, 1.0f) * 32767.0f)));
    // A failed open or write leaves its mark on the stream, so one check here stands for all the
    // puts above.
    return static_cast<bool>(out);
}

} // namespace

int WriteSounds(const std::string& soundsDir)
{
    int count = 0;
    bool failed = false;
    auto save = [&](const std::string& name, Samples s) {
        const std::filesystem::path file = std::filesystem::path(soundsDir) / (name + ".wav");
        if (!WriteWav(file, std::move(s))) {
            std::cerr << "Could not write " << file << '\n';
            failed = true;
        }
        ++count;
    };

    save("ui/click", Tone(1400, 0.06f, 0.5f, 60));
    save("ui/back", Tone(900, 0.07f, 0.5f, 50));
    save("ui/purchase", Arpeggio(880, {0, 4, 7, 12}, 0.06f, 0.3f));
    save("ui/error", Sweep(0.25f, 220, 160, 0.3f));
    save("sfx/hit", Thump(110, 0.3f, 7));
    save("sfx/countdown", Tone(1000, 0.1f, 0.4f, 30));
    save("sfx/round_win", Arpeggio(523, {0, 7, 12}, 0.08f));
    save("sfx/round_lose", Arpeggio(392, {7, 3, 0}, 0.1f));
    save("sfx/deploy", Sweep(0.4f, 200, 800, 0.3f));
    Samples shutter = Thump(900, 0.05f, 5);
    Add(shutter, Whoosh(0.12f, 4000, 1500, 6, 0.35f), 0.04f);
    save("ui/shutter", shutter);
    auto saveMusic = [&](const std::string& name, const Stereo& music) {
        const std::filesystem::path file = std::filesystem::path(soundsDir) / (name + ".ogg");
        Stereo scaled = music;
        float peak = 0;
        for (const Samples* channel : {&scaled.left, &scaled.right})
            for (float v : *channel) peak = std::max(peak, std::fabs(v));
        const float scale = peak > 0.9f ? 0.9f / peak : 1.0f; // never clip
        for (Samples* channel : {&scaled.left, &scaled.right})
            for (float& v : *channel) v *= scale;
        if (!WriteOggVorbis(file, scaled.left, scaled.right, kMusicRate, kMusicQuality)) {
            std::cerr << "Could not write " << file << '\n';
            failed = true;
        }
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(soundsDir) / (name + ".wav"), ec); // the themes' older form
        ++count;
    };
    saveMusic("music/menu_theme", MenuTheme());
    saveMusic("music/combat_theme", CombatTheme());

    unsigned seed = 11;
    for (const CharacterArt& ch : Roster()) {
        const std::string id = Lower(ch.id);
        const float tilt = ch.voicePitch / 196.0f; // deeper characters sound heavier
        Samples melee = Whoosh(0.35f, 300 * tilt, 2600 * tilt, seed++);
        Add(melee, Thump(90 * tilt, 0.25f, seed++), 0.22f);
        save("sfx/" + id + "_melee", melee);
        Samples ranged = Sweep(0.45f, 1800 * tilt, 220 * tilt);
        Add(ranged, Whoosh(0.3f, 3000, 800, seed++, 0.2f), 0.05f);
        save("sfx/" + id + "_ranged", ranged);
        Samples special = Sweep(0.7f, 110 * tilt, 880 * tilt, 0.3f);
        Add(special, Arpeggio(440 * tilt, {0, 4, 7, 11, 14}, 0.07f, 0.25f), 0.25f);
        Add(special, Thump(70, 0.4f, seed++), 0.65f);
        save("sfx/" + id + "_special", special);
        save("sfx/" + id + "_win", Arpeggio(392 * tilt, {0, 4, 7, 12, 16}, 0.11f));
        save("sfx/" + id + "_lose", Arpeggio(330 * tilt, {7, 6, 3, 0, -5}, 0.14f));
        Samples call = Voice(ch.voicePitch, 0.3f, 0.15f);
        Add(call, Voice(ch.voicePitch * 1.2f, 0.35f, -0.2f), 0.28f);
        save("voices/" + id + "_select", call);
    }
    // The prototype arena's two fighters: their three moves, win and lose.
    for (const CharacterArt& ch : Roster()) {
        if (ch.id != "ZEPHONAR" && ch.id != "GROMMEK") continue;
        const std::string id = Lower(ch.id);
        const float tilt = ch.voicePitch / 196.0f;
        Samples melee = Whoosh(0.3f, 320 * tilt, 2400 * tilt, seed++);
        Add(melee, Thump(95 * tilt, 0.22f, seed++), 0.18f);
        save("prototype/" + id + "_melee", melee);
        save("prototype/" + id + "_quickshot", Sweep(0.2f, 2400 * tilt, 900 * tilt));
        Samples ranged = Sweep(0.45f, 1600 * tilt, 200 * tilt);
        Add(ranged, Whoosh(0.3f, 2800, 700, seed++, 0.2f), 0.05f);
        save("prototype/" + id + "_ranged", ranged);
        save("prototype/" + id + "_win", Arpeggio(392 * tilt, {0, 4, 7, 12}, 0.1f));
        save("prototype/" + id + "_lose", Arpeggio(330 * tilt, {7, 3, 0, -5}, 0.13f));
    }
    return failed ? -1 : count;
}

} // namespace contentgen
