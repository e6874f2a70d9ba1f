#pragma once
// Unit VTUI_Forms, the kinds of skinned window: the normal form (icon and
// caption in the title band over the normal background) with its tool
// (dialog) and hint (notice) forms, the conversation form over the sub
// background, and the login form with a Help system button. The main form
// is in VTUI_MainForm.h.
//
// Each class that overrides InitFormParams calls it again at the end of its
// constructor (see TVTBaseSkinForm); so does every window class built on
// these that overrides it.

#include "VTUI_BaseForm.h"

// ---- Forms with a caption.

class TVTNormalForm : public TVTBaseSkinForm
{
public:
    explicit TVTNormalForm(QWidget *parent = nullptr);

    int IconOffsetX() const { return FIconOffsetX; }
    int IconOffsetY() const { return FIconOffsetY; }
    int CaptionOffsetX() const { return FCaptionOffsetX; }
    int CaptionOffsetY() const { return FCaptionOffsetY; }
    int TitleFontSize() const { return FTitleFontSize; }

protected:
    void InitFormParams() override;
    void LoadResources() override;
    void DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole) override;
    // The 16 x 16 icon (the form's, else the application's) and the caption
    // in bold, both placed from the caption rectangle by the style's offsets.
    void DrawCustomTitle(QPainter &graphics, const QRect &caption) override;

    int FIconOffsetX = 5;
    int FIconOffsetY = 4;
    int FCaptionOffsetX = 24;
    int FCaptionOffsetY = 2;
    int FTitleFontSize = 13;
};

// Dialogs: every one answers Enter and Escape as a box, modal or not.
class TVTToolForm : public TVTNormalForm
{
public:
    explicit TVTToolForm(QWidget *parent = nullptr);
    bool IsDialog() const final { return true; }

protected:
    void InitFormParams() override;
};

// Notices: no taskbar button; the hint windows draw the mask themselves.
class TVTHintForm : public TVTNormalForm
{
public:
    explicit TVTHintForm(QWidget *parent = nullptr);
    const TBitmapPtr &HintMask() const { return FHintMask; }

protected:
    void InitFormParams() override;
    void LoadResources() override;

    TBitmapPtr FHintMask;
};

// Conversation windows.
class TVTChatForm : public TVTBaseSkinForm
{
public:
    explicit TVTChatForm(QWidget *parent = nullptr);

protected:
    void InitFormParams() override;
    void DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole) override;
};

// ---- Forms with a Help system button (index 3), left of the other three.

// What the login and main forms share: the Help button, and the skinned
// maximise button (and caption double-click) kept although the system
// offers no maximise.
class TVTHelpSkinForm : public TVTBaseSkinForm
{
public:
    explicit TVTHelpSkinForm(QWidget *parent = nullptr);

protected:
    // The Help button was clicked.
    virtual void ClickHelpBtn() {}

    void LoadResources() override;
    int HitTestSysBtns(const QPoint &point) override;
    TRect GetSysBtnsRect() override;
    void DrawSysBtns(QPainter &graphics, const QRect &rect) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    TStylePicture FHelpNormalImage, FHelpHoverImage, FHelpDownImage;
};

class TVTLoginForm : public TVTHelpSkinForm
{
public:
    explicit TVTLoginForm(QWidget *parent = nullptr);

protected:
    void InitFormParams() override;
};
