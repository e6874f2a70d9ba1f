#pragma once
// Unit ChangeSkinFrm: the skin window "更改皮肤": a 4 x 4 grid of pictures,
// up to fourteen themes of the skin, then a picture of the user's own and a
// colour of the user's own. A click applies at once through the skin
// manager and saves the options; there is no OK or Cancel. A dialog (a
// tool form): Escape closes it.

#include "VTUI_FormFamily.h"
#include "VTUI_Images.h"

#include <QColor>
#include <array>
#include <functional>
#include <vector>

class TClientSession;

inline constexpr const char *ChangeSkinFrmUnit = "ChangeSkinFrm";

// A theme as the grid shows it.
struct TSkinThemeEntry {
    QString Name;
    QString PreviewFile; // empty: no picture
};

// What the window reads of and does to the skin; unset members use the
// program's skin manager. The choice is saved with the session's options.
struct TChangeSkinSeams {
    std::function<std::vector<TSkinThemeEntry>()> Themes;
    std::function<QString()> CurrentThemeName;
    std::function<QColor()> CurrentColor;
    std::function<void(const QString &themeName)> ChangeTheme;
    std::function<void(const QString &fileName, bool repeat)> ChangeBackground;
    std::function<void(const QColor &color)> ChangeColor;
};

// One box of the grid: its picture, its tag (the theme's index, -2 the own
// picture, -1 the own colour) and the text of its band.
class TThemeImageBox : public TVTImageBox
{
public:
    TThemeImageBox(int tag, const QString &hint, QWidget *parent);

    int Tag() const { return FTag; }
    const QString &Hint() const { return FHint; }
    // Whether the band shows now, and its text.
    bool BandShown() const;
    QString BandText() const;

    std::function<void(TThemeImageBox *)> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void DoMouseEnterEx() override;
    void DoMouseLeaveEx() override;

private:
    void PaintBand(QPainter &graphics);

    int FTag;
    QString FHint;
};

class TfrmChangeSkin : public TVTToolForm
{
public:
    static constexpr int ThemeBoxCount = 14;
    static constexpr int BoxWidth = 120;
    static constexpr int BoxHeight = 85;

    explicit TfrmChangeSkin(TClientSession &session, TChangeSkinSeams seams = {},
                            QWidget *parent = nullptr);

    std::array<TThemeImageBox *, 16> Boxes{};

    void OnThemeImageBoxClick(TThemeImageBox *box);
    void SelectCustomBackground();
    void SelectCustomColor();

protected:
    void InitFormParams() override;

private:
    void BuildThemePanels();

    TClientSession &FSession;
    TChangeSkinSeams FSeams;
    std::vector<TSkinThemeEntry> FThemes;
};

void OpenChangeSkinForm(TClientSession &session, const TChangeSkinSeams &seams = {});
void CloseChangeSkinForm();
// The open skin window, or null.
TfrmChangeSkin *ChangeSkinForm();
