/*
 * Turns a cell's attribute into a pen, and a change of pen into few SGR bytes. The pen becomes a
 * wish, which may leave parts open, and changePen sets that wish against the pen the terminal is
 * known to have. It builds the sequence that starts from a reset and, when the old pen is known,
 * the one that only changes what differs, and keeps the shorter. The caller has to carry the
 * returned pen into its next call, since the bytes assume it.
 */
#include "host/terminal/terminal_pen.hpp"

#include <array>

#include "console/page_palette.hpp"

namespace briq {

namespace {

// PC palette order (blue first) to ANSI order (red first).
constexpr std::array<int, 8> kAnsi{0, 4, 2, 6, 1, 5, 3, 7};

bool bright(int colour) { return colour >= 8; }

bool boldForBright(PenDialect d) { return d.colours == ColourForm::boldBright; }

void addParam(std::string& params, const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
}

std::string rgbParams(int base, int colour) {
    const PageColour& rgb = kPagePalette[static_cast<std::size_t>(colour)];
    return std::to_string(base) + ";2;" + std::to_string(rgb.red) + ';' +
           std::to_string(rgb.green) + ';' + std::to_string(rgb.blue);
}

// Every colour's parameters in every form, made once: the renderer asks for them per cell.
struct ColourParams {
    std::array<std::string, 16> trueForeground, modernForeground, bbsForeground;
    std::array<std::string, 8> trueBackground, background;
    ColourParams() {
        for (int c = 0; c < 16; ++c) {
            auto i = static_cast<std::size_t>(c);
            // A bright colour shares its dark twin's ANSI digit: colour 9 gives 9 & 7 = 1, hence
            // 4, and goes out as 94, or as 34 where bold makes it bright.
            int ansi = kAnsi[i & 7];
            trueForeground[i] = rgbParams(38, c);
            modernForeground[i] = std::to_string((bright(c) ? 90 : 30) + ansi);
            bbsForeground[i] = std::to_string(30 + ansi);
            if (c < 8) {
                trueBackground[i] = rgbParams(48, c);
                background[i] = std::to_string(40 + ansi);
            }
        }
    }
};

const ColourParams& colourParams() {
    static const ColourParams params;
    return params;
}

// The colour must be a palette number: Pen::kOwnColour is -1 and would index outside the tables,
// so fromReset and fromPen rule it out before they ask.
const std::string& foregroundParams(int colour, PenDialect d) {
    const ColourParams& p = colourParams();
    auto i = static_cast<std::size_t>(colour);
    if (d.colours == ColourForm::direct) return p.trueForeground[i];
    return boldForBright(d) ? p.bbsForeground[i] : p.modernForeground[i];
}

const std::string& backgroundParams(int colour, PenDialect d) {
    auto i = static_cast<std::size_t>(colour);
    return d.colours == ColourForm::direct ? colourParams().trueBackground[i]
                                           : colourParams().background[i];
}

// Bold is worked out from the pen and the dialect, never stored in the pen.
bool boldIn(const Pen& pen, PenDialect d) {
    return boldForBright(d) && pen.foreground != Pen::kOwnColour && bright(pen.foreground);
}

// From a reset: everything the wish names. What it leaves open stays the terminal's own.
// The reset's own 0 is left out: CSI m alone, CSI ;34m with colours.
std::string fromReset(const PenWish& wish, Pen& pen, PenDialect d) {
    pen = Pen{};
    std::string params;
    // The semicolon goes in front even of the first parameter, which leaves the empty one that
    // resets: colour 9 on 1 as bold gives ;1;34;44.
    auto add = [&params](const std::string& p) { params += ';' + p; };
    if (wish.foreground && *wish.foreground != Pen::kOwnColour) {
        pen.foreground = *wish.foreground;
        if (boldIn(pen, d)) add("1");
        add(foregroundParams(pen.foreground, d));
    }
    if (wish.background != Pen::kOwnColour) {
        pen.background = wish.background;
        add(backgroundParams(pen.background, d));
    }
    if (wish.blink.value_or(false)) {
        pen.blink = true;
        add("5");
    }
    return params;
}

// Only what changes; empty optional when the dialect cannot switch something off this way.
std::optional<std::string> fromPen(const Pen& from, const PenWish& wish, Pen& pen, PenDialect d) {
    pen = from;
    std::string params;
    if (wish.foreground && *wish.foreground != from.foreground) {
        if (*wish.foreground == Pen::kOwnColour) return std::nullopt;  // only a reset
        pen.foreground = *wish.foreground;
        bool wasBold = boldIn(from, d);
        bool isBold = boldIn(pen, d);
        if (wasBold && !isBold) return std::nullopt;  // 22 is unknown to ANSI-BBS terminals
        if (isBold && !wasBold) addParam(params, "1");
        // From 1 to 9 the digit stays 34, so bold alone is enough. The terminal's own colour needs
        // its own test, because -1 & 7 is 7 and would pass for light grey.
        if (!boldForBright(d) || from.foreground == Pen::kOwnColour ||
            (from.foreground & 7) != (pen.foreground & 7)) {
            addParam(params, foregroundParams(pen.foreground, d));
        }
    }
    if (wish.background != from.background) {
        if (wish.background == Pen::kOwnColour) return std::nullopt;  // only a reset
        pen.background = wish.background;
        addParam(params, backgroundParams(pen.background, d));
    }
    if (wish.blink && *wish.blink != from.blink) {
        pen.blink = *wish.blink;
        if (!pen.blink && !d.modern) return std::nullopt;  // so is 25
        addParam(params, pen.blink ? "5" : "25");
    }
    return params;
}

}  // namespace

Pen penOf(std::uint8_t attribute) {
    // 0x9E is foreground 14 on background 1, blinking.
    return Pen{attribute & 0x0F, (attribute >> 4) & 0x07, (attribute & 0x80) != 0};
}

Pen shownPenOf(std::uint8_t attribute, PenDialect dialect) {
    return dialect.colours == ColourForm::none ? Pen{} : penOf(attribute);
}

PenWish wishFor(const Pen& pen, bool blank) {
    if (blank) return PenWish{std::nullopt, pen.background, std::nullopt};
    return PenWish{pen.foreground, pen.background, pen.blink};
}

bool fulfils(const Pen& pen, const PenWish& wish) {
    return pen.background == wish.background &&
           (!wish.foreground || pen.foreground == *wish.foreground) &&
           (!wish.blink || pen.blink == *wish.blink);
}

PenChange changePen(const std::optional<Pen>& from, const PenWish& wish, PenDialect dialect) {
    // This has to come first: with nothing to change, fromPen gives no parameters, and CSI m
    // without any is a reset.
    if (from && fulfils(*from, wish)) return {"", *from};
    PenChange best;
    std::string params = fromReset(wish, best.pen, dialect);
    if (from) {
        // A pen of its own, as fromPen may have written part of it before giving up.
        Pen kept;
        std::optional<std::string> changed = fromPen(*from, wish, kept, dialect);
        // Blink off can make the reset shorter: from 7 on 0 blinking to 4 on 1 steady, 31;44;25
        // loses to ;31;44.
        if (changed && changed->size() <= params.size()) {
            params = *changed;
            best.pen = kept;
        }
    }
    best.sgr = "\x1b[" + params + "m";
    return best;
}

}  // namespace briq
