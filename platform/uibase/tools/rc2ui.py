#!/usr/bin/env python3
"""Writes a dialog template (.ui) from a description in dialog units.

Input, one item a line ('#' starts a comment):
    DIALOG <id> <width> <height> "<caption>"
    <KIND> <control id> "<text>" <x> <y> <width> <height>
KIND: LTEXT CTEXT RTEXT PUSHBUTTON DEFPUSHBUTTON EDITTEXT COMBOBOX LISTBOX CHECKBOX
RADIOBUTTON GROUPBOX ICON FRAME (FRAME is a plain placeholder widget; the text of an ICON is
the resource path of its picture, such as ":/qor/QORLChs/icon/80.png").
Dialog units become pixels at a base unit of 6 x 13: x * 6 / 4, y * 13 / 8.

    rc2ui.py about.rc > dialog/100.ui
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
    "FRAME": ("QWidget", None),
}


def px(x, y, w, h):
    return x * 6 // 4, y * 13 // 8, w * 6 // 4, h * 13 // 8


def geometry(x, y, w, h):
    return ("<property name=\"geometry\"><rect><x>%d</x><y>%d</y><width>%d</width>"
            "<height>%d</height></rect></property>" % (x, y, w, h))


def main(path):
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
        if text and kind != "ICON" and cls in ("QLabel", "QPushButton", "QCheckBox", "QRadioButton"):
            props.append("<property name=\"text\"><string>%s</string></property>" % escape(text))
        if text and cls == "QGroupBox":
            props.append("<property name=\"title\"><string>%s</string></property>" % escape(text))
        if text and kind == "ICON":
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
    print("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
    print("<ui version=\"4.0\">\n <class>Dialog%d</class>" % did)
    print(" <widget class=\"QDialog\" name=\"Dialog%d\">" % did)
    print("  " + geometry(0, 0, pw, ph))
    print("  <property name=\"windowTitle\"><string>%s</string></property>" % escape(caption))
    print("\n".join(out))
    print(" </widget>\n <resources/>\n <connections/>\n</ui>")


if __name__ == "__main__":
    main(sys.argv[1])
