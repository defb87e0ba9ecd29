// The context menu of a data layer (the first popup of menu 10005 of the resource library) and
// the clipboard block of a copied group, without windows.
//
// Clipboard block under "COMMONLAYER_CLIPBOARD": u32 layer type of the layer that copied, then
// the group record (whose own first u32 is its length). Any program can put data under the
// format, so a block is read only when it holds at least 8 bytes, names the reading layer's type
// and the group reader accepts the rest whole.
#pragma once

#include "common/qor_types.h"
#include "motioneditor/records/action_block_data.h"

#include <QByteArray>

#include <memory>

namespace qor::motion
{

inline constexpr UINT IDR_MENU_LAYER = 10005;
inline constexpr char kLayerClipboardFormat[] = "COMMONLAYER_CLIPBOARD";

// Command ids of the menu's items.
inline constexpr UINT ID_MENU_DELETE_BLOCK = 32786;
inline constexpr UINT ID_MENU_PASTE_BLOCK = 32787;
inline constexpr UINT ID_MENU_COPY_BLOCK = 32788;
inline constexpr UINT ID_MENU_PLAY = 32797;
inline constexpr UINT ID_MENU_CUT_BLOCK = 32798;
inline constexpr UINT ID_MENU_INSERT = 32806;
inline constexpr UINT ID_MENU_CANCEL_PLAY = 32808;
inline constexpr UINT ID_MENU_SAVE_ACTION = 32811;

struct LayerMenuItem {
    UINT id;
    const char* textName; // the language text that replaces the caption when it is not empty
};
// In the order their texts are looked up.
inline constexpr LayerMenuItem kLayerMenuItems[] = {
    {ID_MENU_COPY_BLOCK, "ID_MENU_COPY_BLOCK"},
    {ID_MENU_PASTE_BLOCK, "ID_MENU_PASTE_BLOCK"},
    {ID_MENU_CUT_BLOCK, "ID_MENU_CUT_BLOCK"},
    {ID_MENU_DELETE_BLOCK, "ID_MENU_DELETE_BLOCK"},
    {ID_MENU_PLAY, "ID_MENU_PLAY"},
    {ID_MENU_INSERT, "ID_MENU_INSERT"},
    {ID_MENU_CANCEL_PLAY, "ID_MENU_CANCEL_PLAY"},
    {ID_MENU_SAVE_ACTION, "ID_MENU_SAVE_ACTION"},
};

// Which items are enabled.
struct LayerMenuStates {
    bool copy = false;
    bool paste = false;
    bool cut = false;
    bool remove = false;
    bool preview = false;
    bool insert = false;
    bool cancelPreview = false;
    bool save = false;

    bool enabled(UINT id) const;
    bool operator==(const LayerMenuStates&) const = default;
};

// A group selected and the layer not playing: all but Paste and Cancel preview. Otherwise only
// Paste, and not even that while the layer plays. Cancel preview exactly while a preview runs.
LayerMenuStates layerMenuStates(bool groupSelected, bool playing, bool previewing);

// The clipboard block of a group record copied by a layer of that type.
QByteArray makeLayerClipboardBlock(int layerType, const QByteArray& groupRecord);
// The group of a clipboard block for a layer of that type; null when the block is shorter than 8
// bytes, names another type, or its record is refused by the group reader.
std::unique_ptr<records::CActionBlockGroupManager> readLayerClipboardBlock(const QByteArray& block,
                                                                           int layerType);

} // namespace qor::motion
