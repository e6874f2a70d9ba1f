#pragma once
// The texts the custom-emotion windows show the user.

namespace EmotionTexts
{

inline constexpr char16_t GroupTaken[] = u"已经存在相同名称的分组！";
inline constexpr char16_t NoGroup[] = u"请选添加一个分组！";
inline constexpr char16_t ImagesIgnored[] = u"已忽略 %1 个相同的表情图片！";
inline constexpr char16_t CopyFailed[] = u"无法复制图片到自定义表情文件夹！";
// A picture too large to decode (a picture bomb) or no picture at all.
inline constexpr char16_t PictureRefused[] = u"该图片过大或无法读取，请选择其他图片！";
inline constexpr char16_t AddGroupCaption[] = u"添加表情分组";
inline constexpr char16_t AddGroupPrompt[] = u"请输入分组名称:";
inline constexpr char16_t OK[] = u"确定";
inline constexpr char16_t Cancel[] = u"取消";

} // namespace EmotionTexts
