#pragma once
// The card background: one picture scaled by nine slices (corners keep their
// pixels, edges stretch along their length, the centre both ways), composed
// into a picture of the element's size and redone only when the picture,
// the margins or the size change.

#include "GDIElements.h"

class TGDIIMGADV : public TGDIIMG
{
public:
    TGDIIMGADV() = default;
    ~TGDIIMGADV() override;

    void SetMargins(int left, int top, int right, int bottom);
    void SetTopMargin(int v);
    void SetRightMargin(int v);
    void SetLeftMargin(int v);
    void SetBottomMargin(int v);
    void SetImage(std::shared_ptr<const QImage> image) override;
    void DrawImage(QPainter &painter, int x, int y) override;
    void AutoSizeToImage() override;
    // Nothing is kept in the XML form.
    bool LoadFromXML(const QDomElement *) override { return true; }
    bool SaveToXML(QDomElement *) const override { return true; }

    void EnsureComposed();
    void ResetCache();
    int ComposeCount() const { return FComposeCount; }

    int TopMargin = 0, RightMargin = 0, LeftMargin = 0, BottomMargin = 0;
    int MaxWidth = 0, MaxHeight = 0;

private:
    void Rebuild();
    void BuildSlices();
    void ComposeImage();

    bool FBuilt = false;
    QImage FComposed;
    std::shared_ptr<const QImage> FSource, FComposedPicture;
    QImage FTopLeft, FTopRight, FBottomLeft, FBottomRight, FCentre;
    QImage FTop, FBottom, FLeft, FRight;
    int FComposedWidth = 0, FComposedHeight = 0;
    bool FSourceDirty = true, FSlicesDirty = true;
    int FComposeCount = 0;
};
