// The rules of the two owner-drawn buttons, kept apart from painting so that they can be checked
// on their own: how the mouse moves a button between its states, and which frame of an image
// strip a CMyButton shows.
#pragma once

// How a click acts on the button (callers set it after creation).
enum ButtonMode {
    kButtonPush = 0,   // shows the pressed look while held; no lasting state
    kButtonToggle = 1, // each press flips the checked flag
    kButtonLatch = 2,  // a press checks an unchecked button; a checked one stays as it is (tab buttons)
};

// The look the button shows.
enum ButtonState {
    kButtonNormal = 0,
    kButtonHover = 1,
    kButtonPressed = 2,
};

// The two buttons follow almost the same table; where they differ is spelled out in
// TrackButton.
enum class ButtonKind { Color, Image };

enum class ButtonEvent {
    SetCursor,   // the cursor is over the button (entering it, or moving with no button held)
    MouseLeave,  // the cursor left it
    LButtonDown, // left button pressed on it
    LButtonUp,   // left button released after a press on it (wherever the cursor is)
};

struct ButtonFlags {
    int state = kButtonNormal;
    int armed = 1; // the next SetCursor may switch to the hover look
    int mode = kButtonPush;
    int checked = 0;
};

struct ButtonReaction {
    bool redraw = false; // the state was switched
    bool click = false;  // the click message is to be posted
};

// Applies one event to the flags.
ButtonReaction TrackButton(ButtonKind kind, ButtonEvent event, ButtonFlags& flags);

// The frame a CMyButton draws: from the checked image (modes 1 and 2 while checked) or the image,
// and its index in the strip (0 normal, 1 hover, 2 pressed). With one frame every state shows
// frame 0; with two the pressed state shows the hover frame. A frame count below 1 counts as 1.
struct ButtonFrame {
    bool checkedImage = false;
    int index = 0;
    bool operator==(const ButtonFrame&) const = default;
};
ButtonFrame ChooseButtonFrame(int mode, int state, int checked, int frameCount);
