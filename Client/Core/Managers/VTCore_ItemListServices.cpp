#include "VTCore_ItemListServices.h"

#include "VTCore_ServerInfo.h"
#include "VTCore_VelotalkClient.h"

namespace
{

class TEngineItemListServices final : public IItemListServices
{
public:
    bool Logined() const override
    {
        const TVelotalkClient *client = VelotalkClient();
        return client && client->Logined();
    }
    void SendMainCmdData(const TBTDOC20 &document) override
    {
        if (TVelotalkClient *client = VelotalkClient())
            client->SendMainCmdData(document);
    }
    TDateTime GetCurrentServerTime() const override
    {
        const TVelotalkClient *client = VelotalkClient();
        return client ? client->ServerInfo().GetCurrentServerTime() : DateTime::Now();
    }
};

} // namespace

IItemListServices &EngineItemListServices()
{
    static TEngineItemListServices services;
    return services;
}
