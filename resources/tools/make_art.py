#!/usr/bin/python3
"""Draws the main window's artwork: the background, the module tiles and the link logos.

The background's module rows, the tiles that are laid over them and the link logos are drawn
by the same functions, so a tile or a highlighted logo shown at its place covers exactly the
drawing beneath it and only its colours change. Run it with scripts/art, which installs
what it needs first (fontTools, Debian package python3-fonttools: scripts/setup --art), or from
anywhere once that is installed; it rewrites fondo.svg, icono.svg, modulos/*.svg and
links/*.svg in the folder above this one.
"""

import os

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)

# Texts are drawn as glyph outlines taken from these fonts (Debian's fonts-dejavu-core), so the
# pictures need no fonts on the workstation, look the same on every one, and the renderer has
# no text layout to do at start-up. The italic logo word uses DejaVu's oblique too: that is the
# face the drawings were laid out against.
FONT = "DejaVu Sans"
FONT_DIR = "/usr/share/fonts/truetype"
FONT_FILES = {
    # family, bold, italic: file under FONT_DIR
    ("DejaVu Sans", False, False): "dejavu/DejaVuSans.ttf",
    ("DejaVu Sans", True, False): "dejavu/DejaVuSans-Bold.ttf",
    ("DejaVu Sans", True, True): "dejavu/DejaVuSans-BoldOblique.ttf",
}

# Background size and the split between the dark left panel and the light module panel.
WIDTH, HEIGHT = 960, 600
SPLIT = 472

# Tile overlays: 400 x 40 pixels at left 538, top 42 + 48 (row - 1).
TILE_X, TILE_Y0, TILE_DY, TILE_W, TILE_H = 538, 42, 48, 400, 40
TILE_R = 6

# Text layout inside a tile (local coordinates; the window code never needs them).
CODE_X, CODE_BASE, CODE_SIZE = 18, 28, 22
RULE_X = 80
CAPTION_X, CAPTION_BASE, CAPTION_SIZE = 93, 25, 14
MARK_CX = TILE_W - 24  # entry arrow, chevron or lock at the right end

# Panel colours.
RIGHT_BG = "#EDF1F5"
CARD_FILL = "#FFFFFF"
CARD_STROKE = "#D9E0E8"
CODE_GREY = "#97A2B0"
CAPTION_DARK = "#364353"
BAND = "#0A1D35"  # footer band of the left panel, behind the link logos

# Rows in window order: code, caption drawn on the tile, module colour.
MODULES = [
    ("BIE", "Bienes Físicos", "#B7791F"),
    ("PRE", "Presupuesto", "#2563B0"),
    ("ING", "Ingresos Públicos", "#2E8B57"),
    ("CRE", "Credito Público", "#7B4BB7"),
    ("CTA", "Contabilidad", "#12877A"),
    ("PER", "Personal", "#C2417E"),
    ("EST", "Estadística", "#4F5BD5"),
    ("INV", "Inversión Pública", "#D2691E"),
    ("CTR", "Contrataciones", "#1C8FB8"),
    ("CAS", "Configuración, Auditoría, Seguridad", "#556B82"),
    ("TES", "Tesorería", "#C0392B"),
]

# Link logos: name, overlay top-left in the background, size.
LINKS = [
    ("velto", (64, 526), (102, 25)),
    ("zurpa", (194, 526), (84, 27)),
    ("nolfe", (296, 526), (141, 25)),
]


def n(v):
    """A number as short SVG text."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def rgb(hexcol):
    h = hexcol.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def mix(c1, c2, t):
    """c1 moved towards c2 by t (0..1)."""
    a, b = rgb(c1), rgb(c2)
    return "#%02X%02X%02X" % tuple(round(x + (y - x) * t) for x, y in zip(a, b))


class Face:
    """One font file: maps text to glyphs with the font's standard ligatures and pair kerning,
    as a text renderer does by default, and draws them as outlines."""

    def __init__(self, path):
        self.font = TTFont(path)
        self.units = self.font["head"].unitsPerEm
        self.cmap = self.font.getBestCmap()
        self.glyph_set = self.font.getGlyphSet()
        self.hmtx = self.font["hmtx"]
        self.ligatures = self._lookups("GSUB", "liga", 4)
        self.kerning = self._lookups("GPOS", "kern", 2)

    def _lookups(self, table, feature, kind):
        """For each lookup of kind that feature names, its subtables (extensions unwrapped)."""
        if table not in self.font:
            return []
        t = self.font[table].table
        indices = sorted({i for fr in t.FeatureList.FeatureRecord if fr.FeatureTag == feature
                          for i in fr.Feature.LookupListIndex})
        out = []
        for i in indices:
            lookup = t.LookupList.Lookup[i]
            subtables = [st.ExtSubTable if lookup.LookupType in (7, 9) else st
                         for st in lookup.SubTable]
            subtables = [st for st in subtables if st.LookupType == kind]
            if subtables:
                out.append(subtables)
        return out

    def _ligate(self, glyphs):
        for subtables in self.ligatures:
            out, i = [], 0
            while i < len(glyphs):
                lig = self._ligature_at(subtables, glyphs, i)
                if lig:
                    out.append(lig.LigGlyph)
                    i += 1 + len(lig.Component)
                else:
                    out.append(glyphs[i])
                    i += 1
            glyphs = out
        return glyphs

    @staticmethod
    def _ligature_at(subtables, glyphs, i):
        for st in subtables:
            for lig in st.ligatures.get(glyphs[i], []):
                if glyphs[i + 1:i + 1 + len(lig.Component)] == lig.Component:
                    return lig
        return None

    def _kern(self, left, right):
        """Pair adjustment of the advance of left before right: each lookup's first subtable
        that takes the pair decides for that lookup."""
        total = 0
        for subtables in self.kerning:
            for st in subtables:
                cov = st.Coverage.glyphs
                if left not in cov:
                    continue
                if st.Format == 1:
                    rec = next((r for r in st.PairSet[cov.index(left)].PairValueRecord
                                if r.SecondGlyph == right), None)
                    if rec is None:
                        continue
                    value = rec.Value1
                else:
                    c1 = st.ClassDef1.classDefs.get(left, 0)
                    c2 = st.ClassDef2.classDefs.get(right, 0)
                    value = st.Class1Record[c1].Class2Record[c2].Value1
                total += getattr(value, "XAdvance", 0) or 0
                break
        return total

    def layout(self, content):
        """The glyphs of content with their pen positions, and the advance width, in font units."""
        glyphs = self._ligate([self.cmap[ord(c)] for c in content])
        placed, pen = [], 0
        for i, g in enumerate(glyphs):
            placed.append((g, pen))
            pen += self.hmtx[g][0]
            if i + 1 < len(glyphs):
                pen += self._kern(g, glyphs[i + 1])
        return placed, pen

    def outline(self, placed, x, y, scale):
        """Path data of placed glyphs on the baseline at x, y; font units scaled, y turned down."""
        pen = SVGPathPen(self.glyph_set, ntos=n)
        for g, at in placed:
            self.glyph_set[g].draw(TransformPen(pen, (scale, 0, 0, -scale, x + at * scale, y)))
        return pen.getCommands()


_faces = {}


def face_for(family, bold, italic):
    key = (family, bold, italic)
    if key not in _faces:
        _faces[key] = Face(os.path.join(FONT_DIR, FONT_FILES[key]))
    return _faces[key]


def svg_doc(w, h, body, defs=""):
    d = f"<defs>\n{defs}</defs>\n" if defs else ""
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            f'width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{d}{body}</svg>\n')


def lin(gid, x1, y1, x2, y2, stops, units="objectBoundingBox"):
    s = "".join(f'<stop offset="{n(o)}" stop-color="{c}"'
                + (f' stop-opacity="{n(a)}"' if a != 1 else "") + "/>"
                for o, c, a in stops)
    return (f'<linearGradient id="{gid}" gradientUnits="{units}" x1="{n(x1)}" y1="{n(y1)}" '
            f'x2="{n(x2)}" y2="{n(y2)}">{s}</linearGradient>\n')


def rad(gid, cx, cy, r, stops):
    s = "".join(f'<stop offset="{n(o)}" stop-color="{c}"'
                + (f' stop-opacity="{n(a)}"' if a != 1 else "") + "/>"
                for o, c, a in stops)
    return (f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" cx="{n(cx)}" cy="{n(cy)}" '
            f'r="{n(r)}">{s}</radialGradient>\n')


def text(x, y, size, fill, content, weight="normal", anchor="start", family=FONT, style=None,
         opacity=1):
    """A line of text as one filled path of glyph outlines, its baseline starting (or centred,
    or ending, by anchor) at x, y."""
    face = face_for(family, weight == "bold", style == "italic")
    glyphs, width = face.layout(content)
    scale = size / face.units
    if anchor == "middle":
        x -= width * scale / 2
    elif anchor == "end":
        x -= width * scale
    extra = f' fill-opacity="{n(opacity)}"' if opacity != 1 else ""
    return f'<path d="{face.outline(glyphs, x, y, scale)}" fill="{fill}"{extra}/>\n'


def rounded_rect(x, y, w, h, r, fill, stroke=None, sw=1, extra=""):
    st = f' stroke="{stroke}" stroke-width="{n(sw)}"' if stroke else ""
    return (f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}" rx="{n(r)}" ry="{n(r)}" '
            f'fill="{fill}"{st}{extra}/>\n')


# ---------------------------------------------------------------------------------------------
# The product's marks

# Geometric letters of the wordmark, 40 units tall, strokes 8 units wide.
LETTERS = {
    "V": (38, [(0, 0), (9, 0), (19, 27), (29, 0), (38, 0), (23.5, 40), (14.5, 40)]),
    "E": (28, [(0, 0), (28, 0), (28, 8), (8, 8), (8, 16), (25, 16), (25, 24), (8, 24), (8, 32),
               (28, 32), (28, 40), (0, 40)]),
    "L": (26, [(0, 0), (8, 0), (8, 32), (26, 32), (26, 40), (0, 40)]),
    "T": (32, [(0, 0), (32, 0), (32, 8), (20, 8), (20, 40), (12, 40), (12, 8), (0, 8)]),
    "O": (40, None),
}
WORD_ADVANCE = [0, 44, 78, 107, 144]  # left edge of V, E, L, T, O
WORD_WIDTH = 184


def wordmark_paths(x, y, h):
    """The VELTO wordmark with its top-left corner at x, y and cap height h: one path per letter."""
    s = h / 40.0
    out = []
    for letter, adv in zip("VELTO", WORD_ADVANCE):
        w, poly = LETTERS[letter]
        ox = x + adv * s
        if poly:
            d = "M" + " L".join(f"{n(ox + px * s)},{n(y + py * s)}" for px, py in poly) + " Z"
        else:
            cx, cy = ox + 20 * s, y + 20 * s
            ro, ri = 20 * s, 12 * s
            d = (f"M{n(cx - ro)},{n(cy)} A{n(ro)},{n(ro)} 0 1 1 {n(cx + ro)},{n(cy)} "
                 f"A{n(ro)},{n(ro)} 0 1 1 {n(cx - ro)},{n(cy)} Z "
                 f"M{n(cx - ri)},{n(cy)} A{n(ri)},{n(ri)} 0 1 0 {n(cx + ri)},{n(cy)} "
                 f"A{n(ri)},{n(ri)} 0 1 0 {n(cx - ri)},{n(cy)} Z")
        out.append((letter, d))
    return out


def wordmark(x, y, h, fill, o_fill=None):
    return "".join(f'<path d="{d}" fill="{o_fill if (o_fill and l == "O") else fill}"/>\n'
                   for l, d in wordmark_paths(x, y, h))


def emblem_v(x, y, size):
    """The V of the emblem, centred in a size x size square at x, y."""
    # A V with a rising right arm: budget lines going up.
    s = size / 64.0
    pts = [(15, 18), (24.5, 18), (32.5, 39), (43, 13), (52, 13), (37.5, 48), (27.5, 48)]
    return "M" + " L".join(f"{n(x + px * s)},{n(y + py * s)}" for px, py in pts) + " Z"


def emblem(x, y, size, gid, plain=None, v_fill="#FFFFFF"):
    """The product's emblem: a rounded square with the V. plain gives a flat colour instead."""
    r = size * 0.22
    if plain:
        out = rounded_rect(x, y, size, size, r, plain)
    else:
        out = rounded_rect(x, y, size, size, r, f"url(#{gid})")
        out += rounded_rect(x, y, size, size, r, f"url(#{gid}g)")
    return out + f'<path d="{emblem_v(x, y, size)}" fill="{v_fill}"/>\n'


def emblem_defs(gid, x, y, size):
    return (lin(gid, x, y, x + size, y + size,
                [(0, "#2BC0DF", 1), (0.55, "#1F86C6", 1), (1, "#1B4FA0", 1)], units="userSpaceOnUse")
            + lin(gid + "g", x, y, x, y + size,
                  [(0, "#FFFFFF", 0.28), (0.5, "#FFFFFF", 0.06), (0.51, "#FFFFFF", 0),
                   (1, "#FFFFFF", 0)], units="userSpaceOnUse"))


# ---------------------------------------------------------------------------------------------
# Module rows and tiles (local coordinates, 400 x 40)

def chevron(cx, cy, colour, sw=1.8):
    return (f'<path d="M{n(cx - 2.5)},{n(cy - 5)} L{n(cx + 2.5)},{n(cy)} L{n(cx - 2.5)},{n(cy + 5)}" '
            f'fill="none" stroke="{colour}" stroke-width="{n(sw)}" stroke-linecap="round" '
            f'stroke-linejoin="round"/>\n')


def entry_arrow(cx, cy, colour):
    return (f'<circle cx="{n(cx)}" cy="{n(cy)}" r="11" fill="{colour}"/>\n'
            f'<path d="M{n(cx - 5.5)},{n(cy)} L{n(cx + 5)},{n(cy)} M{n(cx + 0.5)},{n(cy - 4.5)} '
            f'L{n(cx + 5)},{n(cy)} L{n(cx + 0.5)},{n(cy + 4.5)}" fill="none" stroke="#FFFFFF" '
            f'stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>\n')


def padlock(cx, cy, colour):
    return (f'<path d="M{n(cx - 3.5)},{n(cy - 1)} V{n(cy - 4)} A3.5,3.5 0 0 1 {n(cx + 3.5)},{n(cy - 4)} '
            f'V{n(cy - 1)}" fill="none" stroke="{colour}" stroke-width="1.6"/>\n'
            + rounded_rect(cx - 6, cy - 1.5, 12, 9, 1.5, colour)
            + f'<circle cx="{n(cx)}" cy="{n(cy + 2.5)}" r="1.3" fill="#FFFFFF"/>\n')


def row_text(code, caption, code_fill, caption_fill, rule):
    return (text(CODE_X, CODE_BASE, CODE_SIZE, code_fill, code, weight="bold")
            + f'<rect x="{RULE_X}" y="10" width="1" height="20" fill="{rule}"/>\n'
            + text(CAPTION_X, CAPTION_BASE, CAPTION_SIZE, caption_fill, caption))


def card(fill, stroke):
    return rounded_rect(0.5, 0.5, TILE_W - 1, TILE_H - 1, TILE_R - 0.5, fill, stroke, 1)


def row_base(code, caption):
    """The row as the background shows it."""
    return (card(CARD_FILL, CARD_STROKE)
            + row_text(code, caption, CODE_GREY, CAPTION_DARK, "#E4E9EF")
            + chevron(MARK_CX + 1, 20, "#C0C9D3"))


def tile_hot(code, caption, colour, gid):
    """The highlighted tile: the module's colour, a soft tint and the entry arrow."""
    defs = lin(gid, 0, 0, 1, 0, [(0, mix(colour, "#FFFFFF", 0.84), 1),
                                 (0.6, mix(colour, "#FFFFFF", 0.93), 1),
                                 (1, mix(colour, "#FFFFFF", 0.96), 1)])
    accent = (f'<path d="M6.5,0 V40 A6.5,6.5 0 0 1 0,33.5 V6.5 A6.5,6.5 0 0 1 6.5,0 Z" '
              f'fill="{colour}"/>\n')
    body = (f'<rect width="{TILE_W}" height="{TILE_H}" fill="{RIGHT_BG}"/>\n'
            + card(f"url(#{gid})", mix(colour, "#FFFFFF", 0.45))
            + accent
            + row_text(code, caption, colour, mix(colour, "#000000", 0.45), mix(colour, "#FFFFFF", 0.6))
            + entry_arrow(MARK_CX, 20, colour))
    return defs, body


def tile_grey(code, caption):
    """The greyed tile: light grey text on a flat card and a padlock."""
    body = (f'<rect width="{TILE_W}" height="{TILE_H}" fill="{RIGHT_BG}"/>\n'
            + card("#F5F7F9", "#E1E6EC")
            + row_text(code, caption, "#CBD2DA", "#B9C1CB", "#E6EAEF")
            + padlock(MARK_CX, 20, "#C9D0D8"))
    return body


# ---------------------------------------------------------------------------------------------
# Link logos (local coordinates, each its own size)

GREY_MARK = "#61728A"
GREY_TEXT = "#7F91A8"


def link_velto(hot, gid):
    defs = emblem_defs(gid, 3, 3, 19) if hot else ""
    body = f'<rect width="102" height="25" fill="{BAND}"/>\n' if hot else ""
    if hot:
        body += emblem(3, 3, 19, gid)
    else:
        body += emblem(3, 3, 19, gid, plain=GREY_MARK, v_fill=BAND)
    body += wordmark(30, 6.5, 12, "#FFFFFF" if hot else GREY_TEXT, "#3CC8E6" if hot else None)
    return defs, body


def link_zurpa(hot, gid):
    main = "#F59E42" if hot else GREY_TEXT
    light = "#F6C453" if hot else GREY_MARK
    body = f'<rect width="84" height="27" fill="{BAND}"/>\n' if hot else ""
    body += (f'<path d="M4,25.6 C22,21.4 52,20.6 80,22.6 C54,22.4 28,23.4 4,26.6 Z" fill="{light}"/>\n'
             + text(6, 18, 19.5, main, "Zurpa", weight="bold", style="italic")
             + f'<circle cx="74.5" cy="7" r="3" fill="{light}"/>\n')
    return "", body


def link_nolfe(hot, gid):
    globe = "#45C486" if hot else GREY_MARK
    word = "#FFFFFF" if hot else GREY_TEXT
    body = f'<rect width="141" height="25" fill="{BAND}"/>\n' if hot else ""
    cx, cy, r = 12.5, 12.5, 9
    body += (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{globe}" stroke-width="1.8"/>\n'
             f'<ellipse cx="{cx}" cy="{cy}" rx="4" ry="{r}" fill="none" stroke="{globe}" stroke-width="1.4"/>\n'
             f'<path d="M{n(cx - r)},{cy} H{n(cx + r)} M{n(cx - 7.6)},{n(cy - 4.6)} H{n(cx + 7.6)} '
             f'M{n(cx - 7.6)},{n(cy + 4.6)} H{n(cx + 7.6)}" fill="none" stroke="{globe}" stroke-width="1.2"/>\n'
             + text(28, 18, 15, word, "NOLFE", weight="bold")
             + rounded_rect(89, 5, 40, 15, 3, globe)
             + text(109, 16.3, 10.5, BAND, "WEB", weight="bold", anchor="middle"))
    return "", body


LINK_DRAW = {"velto": link_velto, "zurpa": link_zurpa, "nolfe": link_nolfe}


# ---------------------------------------------------------------------------------------------
# The background

def background():
    defs = ""
    body = ""
    # Left panel: deep blue with a teal glow from the top right.
    defs += lin("panel", 0, 0, 0.35, 1, [(0, "#0D2A4A", 1), (0.7, "#123B63", 1), (1, "#134268", 1)])
    defs += rad("glow", 430, 30, 420, [(0, "#23A3C4", 0.38), (0.55, "#1D7FA8", 0.10),
                                       (1, "#1D7FA8", 0)])
    defs += rad("glow2", 40, 470, 300, [(0, "#2B66A8", 0.22), (1, "#2B66A8", 0)])
    body += f'<rect width="{SPLIT}" height="{HEIGHT}" fill="url(#panel)"/>\n'
    body += f'<rect width="{SPLIT}" height="{HEIGHT}" fill="url(#glow)"/>\n'
    body += f'<rect width="{SPLIT}" height="{HEIGHT}" fill="url(#glow2)"/>\n'

    # Concentric rings behind the logo.
    for i, r in enumerate(range(70, 420, 44)):
        op = 0.075 - i * 0.007
        body += (f'<circle cx="452" cy="40" r="{r}" fill="none" stroke="#FFFFFF" '
                 f'stroke-opacity="{n(op)}" stroke-width="1"/>\n')
    # A faint rising bar chart along the bottom of the panel.
    heights = [22, 32, 28, 44, 38, 54, 48, 68, 62, 84, 96, 112]
    bx = 40
    pts = []
    for h in heights:
        body += (f'<rect x="{bx}" y="{496 - h}" width="22" height="{h}" fill="#FFFFFF" '
                 f'fill-opacity="0.035"/>\n')
        pts.append((bx + 11, 496 - h - 14))
        bx += 34
    body += ('<path d="M' + " L".join(f"{n(x)},{n(y)}" for x, y in pts) + '" fill="none" '
             'stroke="#3CC8E6" stroke-opacity="0.22" stroke-width="1.5" stroke-linejoin="round"/>\n')
    for x, y in pts:
        body += f'<circle cx="{n(x)}" cy="{n(y)}" r="2.2" fill="#3CC8E6" fill-opacity="0.28"/>\n'

    # Footer band of the left panel, behind the link logos.
    body += f'<rect x="0" y="496" width="{SPLIT}" height="{HEIGHT - 496}" fill="{BAND}"/>\n'
    body += f'<rect x="0" y="496" width="{SPLIT}" height="1" fill="#FFFFFF" fill-opacity="0.08"/>\n'
    body += text(64, 514, 9.5, "#5D7391", "SITIOS DE INTERÉS", weight="bold")

    # Right panel.
    body += f'<rect x="{SPLIT}" width="{WIDTH - SPLIT}" height="{HEIGHT}" fill="{RIGHT_BG}"/>\n'
    defs += lin("edge", SPLIT, 0, SPLIT + 14, 0, [(0, "#0A1D35", 0.16), (1, "#0A1D35", 0)],
                units="userSpaceOnUse")
    body += f'<rect x="{SPLIT}" width="14" height="{HEIGHT}" fill="url(#edge)"/>\n'

    # Logo block.
    defs += emblem_defs("emb", 48, 52, 64)
    body += emblem(48, 52, 64, "emb")
    body += text(130, 66, 11, "#5FD0EA", "SOFTWARE", weight="bold")
    body += wordmark(130, 74, 34, "#FFFFFF", "#3CC8E6")

    # Tagline, version and credits.
    body += f'<rect x="48" y="152" width="44" height="3" rx="1.5" fill="#3CC8E6"/>\n'
    body += text(48, 186, 18, "#EAF2F9", "Sistema Integrado de")
    body += text(48, 210, 18, "#EAF2F9", "Administración Financiera Municipal")
    body += rounded_rect(48.5, 228.5, 104, 23, 11.5, "none", "#3CC8E6", 1, ' stroke-opacity="0.7"')
    body += text(100.5, 244.5, 12, "#BDEAF5", "Versión 7.0.1", anchor="middle")

    body += text(48, 300, 12, "#9DB3CA", "Presupuesto, contabilidad, tesorería, personal")
    body += text(48, 318, 12, "#9DB3CA", "y bienes de la municipalidad en un solo sistema.")

    body += f'<rect x="48" y="344" width="1" height="50" fill="#3CC8E6" fill-opacity="0.5"/>\n'
    body += text(60, 356, 11, "#7E96B1", "Desarrollado por")
    body += text(60, 374, 13, "#DCE7F2", "el equipo VELTO", weight="bold")
    body += text(60, 391, 11, "#7E96B1", "© VELTO · Todos los derechos reservados")

    # Link logos in plain grey.
    for name, (lx, ly), _ in LINKS:
        d, b = LINK_DRAW[name](False, f"lk{name}")
        defs += d
        body += f'<g transform="translate({lx},{ly})">\n{b}</g>\n'

    # Module panel header and rows.
    body += text(TILE_X, 27, 10.5, "#7D8A9B", "SISTEMAS", weight="bold")
    body += f'<rect x="{TILE_X + 66}" y="22" width="{TILE_W - 66}" height="1" fill="#D3DAE3"/>\n'
    for i, (code, caption, _) in enumerate(MODULES):
        y = TILE_Y0 + TILE_DY * i
        body += f'<g transform="translate({TILE_X},{y})">\n{row_base(code, caption)}</g>\n'
    return svg_doc(WIDTH, HEIGHT, body, defs)


def icon():
    defs = emblem_defs("emb", 2, 2, 60)
    defs += lin("shade", 0, 0, 0, 1, [(0, "#000000", 0), (1, "#000000", 0.18)])
    body = rounded_rect(2, 2, 60, 60, 13.2, "url(#emb)")
    body += rounded_rect(2, 2, 60, 60, 13.2, "url(#embg)")
    body += f'<path d="{emblem_v(2, 4.2, 60)}" fill="#0B2A55" fill-opacity="0.28"/>\n'
    body += f'<path d="{emblem_v(2, 2, 60)}" fill="#FFFFFF"/>\n'
    body += rounded_rect(2.5, 2.5, 59, 59, 12.7, "none", "#0B2A55", 1, ' stroke-opacity="0.35"')
    return svg_doc(64, 64, body, defs)


def write(rel, content):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)


def main():
    write("fondo.svg", background())
    write("icono.svg", icon())
    for code, caption, colour in MODULES:
        defs, body = tile_hot(code, caption, colour, "tint")
        write(f"modulos/{code}.svg", svg_doc(TILE_W, TILE_H, body, defs))
        write(f"modulos/{code}_gris.svg", svg_doc(TILE_W, TILE_H, tile_grey(code, caption)))
    for name, _, (w, h) in LINKS:
        defs, body = LINK_DRAW[name](True, "emb")
        write(f"links/{name}.svg", svg_doc(w, h, body, defs))


if __name__ == "__main__":
    main()
