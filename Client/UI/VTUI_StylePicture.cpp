#include "VTUI_StylePicture.h"

#include "VTUI_SkinManager.h"

const TBitmapPtr &TStylePicture::Get() const
{
    if (!FFetched && !FName.isEmpty())
        FImage = SkinManager().GetStyleImageByName(FName);
    FFetched = true;
    return FImage;
}
