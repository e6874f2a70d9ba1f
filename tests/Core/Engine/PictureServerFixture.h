#pragma once
// An installation root with the picture cache folders, and the test peer's
// block server answering the picture requests: the sub-command endpoint
// points at it for the length of the test.

#include "AppRootFixture.h"
#include "PeerPictures.h"
#include "VTCore_SubCmdObjects.h"

#include <QDir>

class PictureServerFixture : public AppRootFixture
{
protected:
    void SetUp() override
    {
        AppRootFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(Root() + "Temp/Faces"));
        ASSERT_TRUE(QDir().mkpath(Root() + "Temp/Photos"));
        ASSERT_TRUE(Block.Start());
        Pictures.Install(Block);
        const uint16_t port = Block.Port();
        SetSubCmdEndpointSource([port] { return TSubCmdEndpoint{"127.0.0.1", port, 0}; });
    }
    void TearDown() override
    {
        SetSubCmdEndpointSource({});
        AppRootFixture::TearDown();
    }

    TestPeer::TTestBlockServer Block;
    TestPeer::TPeerPictures Pictures;
};
