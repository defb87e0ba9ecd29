#!/usr/bin/env python3
"""Writes a dialog template (.ui) from a description in dialog units.

Input, one item a line ('#' starts a comment):
    DIALOG <id> <width> <height> "<caption>"
    <KIND> <control id> "<text>" <x> <y> <width> <height>
KIND: LTEXT CTEXT RTEXT PUSHBUTTON DEFPUSHBUTTON EDITTEXT EDITMULTI (multi-line edit) RICHEDIT
COMBOBOX LISTBOX CHECKBOX RADIOBUTTON GROUPBOX ICON BITMAP (picture statics) FRAME (a plain
placeholder widget) SLIDER (trackbar) PROGRESS MARQUEE (a busy progress bar, no range) SCROLLBAR SPIN (up-down) LISTVIEW (report style)
TREEVIEW TABCONTROL FLATBUTTON (a flat icon button). The text of an ICON or BITMAP is the
resource path of its picture, such as ":/qor/QORLChs/icon/80.png"; a SLIDER or SCROLLBAR taller than wide is vertical.
Dialog units become pixels at a base unit of 6 x 13: x * 6 / 4, y * 13 / 8.

    rc2ui.py about.rc > dialog/100.ui
    rc2ui.py --check dialog/*.rc     # each .ui beside its .rc is what the .rc gives
"""
import shlex
import sys
from xml.sax.saxutils import escape

CLASSES = {
    "LTEXT": ("QLabel", "Qt::AlignLeft|Qt::AlignTop"),
    "CTEXT": ("QLabel", "Qt::AlignHCenter|Qt::AlignTop"),
    "RTEXT": ("QLabel", "Qt::AlignRight|Qt::AlignTop"),
    "PUSHBUTTON": ("QPushButton", None),
    "DEFPUSHBUTTON": ("QPushButton", None),
    "EDITTEXT": ("QLineEdit", None),
    "COMBOBOX": ("QComboBox", None),
    "LISTBOX": ("QListWidget", None),
    "CHECKBOX": ("QCheckBox", None),
    "RADIOBUTTON": ("QRadioButton", None),
    "GROUPBOX": ("QGroupBox", None),
    "ICON": ("QLabel", None),
    "BITMAP": ("QLabel", None),
    "FRAME": ("QWidget", None),
    "EDITMULTI": ("QPlainTextEdit", None),
    "RICHEDIT": ("QTextEdit", None),
    "SLIDER": ("QSlider", None),
    "PROGRESS": ("QProgressBar", None),
    "MARQUEE": ("QProgressBar", None),
    "SCROLLBAR": ("QScrollBar", None),
    "SPIN": ("QSpinBox", None),
    "LISTVIEW": ("QTreeWidget", None),
    "TREEVIEW": ("QTreeWidget", None),
    "TABCONTROL": ("QTabWidget", None),
    "FLATBUTTON": ("QToolButton", None),
}

# What each kind sets beyond geometry and id, as the control starts out on the platform.
EXTRA = {
    "SLIDER": ["<property name=\"maximum\"><number>100</number></property>"],
    "PROGRESS": ["<property name=\"value\"><number>0</number></property>"],
    # A marquee bar runs without a range and shows no percentage.
    "MARQUEE": ["<property name=\"maximum\"><number>0</number></property>",
                "<property name=\"textVisible\"><bool>false</bool></property>"],
    "LISTVIEW": ["<property name=\"rootIsDecorated\"><bool>false</bool></property>"],
    "TREEVIEW": ["<attribute name=\"headerVisible\"><bool>false</bool></attribute>"],
    "FLATBUTTON": ["<property name=\"autoRaise\"><bool>true</bool></property>"],
}


def px(x, y, w, h):
    return x * 6 // 4, y * 13 // 8, w * 6 // 4, h * 13 // 8


def geometry(x, y, w, h):
    return ("<property name=\"geometry\"><rect><x>%d</x><y>%d</y><width>%d</width>"
            "<height>%d</height></rect></property>" % (x, y, w, h))


def convert(path):
    out, dialog, count = [], None, {}
    for line in open(path, encoding="utf-8"):
        f = shlex.split(line, comments=True)
        if not f:
            continue
        if f[0] == "DIALOG":
            dialog = (int(f[1]), int(f[2]), int(f[3]), f[4] if len(f) > 4 else "")
            continue
        kind, cid, text = f[0], int(f[1]), f[2]
        x, y, w, h = (int(v) for v in f[3:7])
        if kind == "COMBOBOX":
            h = min(h, 14)  # the resource height includes the drop-down list
        cls, align = CLASSES[kind]
        count[cls] = count.get(cls, 0) + 1
        name = "%s_%d" % (cls[1:].lower(), cid) if cid > 0 else "%s_static%d" % (cls[1:].lower(), count[cls])
        props = [geometry(*px(x, y, w, h)),
                 "<property name=\"id\" stdset=\"0\"><number>%d</number></property>" % cid]
        if text and kind not in ("ICON", "BITMAP") and cls in ("QLabel", "QPushButton", "QCheckBox", "QRadioButton"):
            props.append("<property name=\"text\"><string>%s</string></property>" % escape(text))
        if text and cls == "QGroupBox":
            props.append("<property name=\"title\"><string>%s</string></property>" % escape(text))
        if text and kind in ("EDITMULTI", "RICHEDIT"):
            props.append("<property name=\"plainText\"><string>%s</string></property>" % escape(text))
        if kind in ("SLIDER", "SCROLLBAR"):
            props.append("<property name=\"orientation\"><enum>Qt::%s</enum></property>"
                         % ("Vertical" if h > w else "Horizontal"))
        props += EXTRA.get(kind, [])
        if text and kind in ("ICON", "BITMAP"):
            props.append("<property name=\"pixmap\"><pixmap>%s</pixmap></property>" % escape(text))
            props.append("<property name=\"scaledContents\"><bool>true</bool></property>")
        if align:
            props.append("<property name=\"alignment\"><set>%s</set></property>" % align)
        if kind == "DEFPUSHBUTTON":
            props.append("<property name=\"default\"><bool>true</bool></property>")
        out.append("  <widget class=\"%s\" name=\"%s\">\n   %s\n  </widget>" % (cls, name, "\n   ".join(props)))
    if not dialog:
        sys.exit("no DIALOG line")
    did, w, h, caption = dialog
    _, _, pw, ph = px(0, 0, w, h)
    lines = ["<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
             "<ui version=\"4.0\">\n <class>Dialog%d</class>" % did,
             " <widget class=\"QDialog\" name=\"Dialog%d\">" % did,
             "  " + geometry(0, 0, pw, ph),
             "  <property name=\"windowTitle\"><string>%s</string></property>" % escape(caption)]
    if out:
        lines.append("\n".join(out))
    lines.append(" </widget>\n <resources/>\n <connections/>\n</ui>")
    return "\n".join(lines) + "\n"


def check(paths):
    stale = []
    for path in paths:
        ui = path[:-3] + ".ui"
        try:
            current = open(ui, encoding="utf-8").read()
        except OSError:
            current = None
        if current != convert(path):
            stale.append(ui)
    for ui in stale:
        print("differs from its description: " + ui)
    return 1 if stale else 0


if __name__ == "__main__":
    if sys.argv[1] == "--check":
        sys.exit(check(sys.argv[2:]))
    sys.stdout.write(convert(sys.argv[1]))
