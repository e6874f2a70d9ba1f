#include "VTCore_MultimediaOptions.h"

#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_OptionFields.h"

#include <array>

namespace
{

constexpr const char *Unit = "VTCore_SystemConfig";

using OptionsXml::TLoadRule;
using TField = OptionsXml::TOptionField<TMultimediaValues>;

const std::array<TField, 8> Fields{{
    {"MicDeviceID", &TMultimediaValues::MicDeviceID, TLoadRule::Int},
    {"MicDeviceName", &TMultimediaValues::MicDeviceName, TLoadRule::Text},
    {"SpeakerDeviceID", &TMultimediaValues::SpeakerDeviceID, TLoadRule::Int},
    {"SpeakerDeviceName", &TMultimediaValues::SpeakerDeviceName, TLoadRule::Text},
    {"CameraDeviceID", &TMultimediaValues::CameraDeviceID, TLoadRule::Int},
    {"CameraDeviceName", &TMultimediaValues::CameraDeviceName, TLoadRule::Text},
    {"VideoQuality", &TMultimediaValues::VideoQuality, TLoadRule::Int,
     [](std::optional<int> v) {
         const int quality = v.value_or(1);
         return quality == 0 || quality == 2 ? quality : 1;
     }},
    {"PictureSavePath", &TMultimediaValues::PictureSavePath, TLoadRule::Path},
}};

const QString RootName = QStringLiteral("Multimedia");

} // namespace

QString TMultimediaOptions::FileName()
{
    return GetAppRoot() + QStringLiteral("Config/Multimedia.xml");
}

void TMultimediaOptions::LoadData()
{
    Guarded({CorePackage, Unit, "TMultimediaOptions.LoadData"}, [&] {
        QDomDocument doc;
        if (OptionsXml::LoadDocument(FileName(), doc))
            OptionsXml::LoadFields<TMultimediaValues>(doc.documentElement(), *this, Fields);
    });
}

void TMultimediaOptions::SaveData() const
{
    Guarded({CorePackage, Unit, "TMultimediaOptions.SaveData"}, [&] {
        QDomDocument doc = OptionsXml::NewDocument(RootName);
        QDomElement root = doc.documentElement();
        OptionsXml::SaveFields<TMultimediaValues>(root, *this, Fields);
        OptionsXml::SaveDocument(doc, FileName());
    });
}
