// The sound queue: requests collected without duplicates while sounds are on,
// and started by the play timer in arrival order through the sound player.

#include "AppRootFixture.h"
#include "SoundPlayer.h"
#include "TestWait.h"
#include "VTCore_SoundQueue.h"

class SoundQueueTest : public AppRootFixture
{
protected:
    void SetUp() override
    {
        AppRootFixture::SetUp();
        for (const char *name : {"Message.wav", "ShakeWindow.wav", "Multimedia.wav"})
            WriteBytes(QString("Sound/") + name, "RIFF");
        FPrevious = SoundPlayer::SetPlayer([this](const QString &file) { FPlayed.append(file); });
    }
    void TearDown() override
    {
        SoundPlayer::SetPlayer(FPrevious);
        AppRootFixture::TearDown();
    }

    QStringList FPlayed;
    SoundPlayer::Player FPrevious;
};

TEST_F(SoundQueueTest, RequestsOfOneTickStartOnceEachInArrivalOrder)
{
    TSoundOptions sound(60 * 60 * 1000); // the test ticks by hand
    sound.PlaySound_Message();
    sound.PlaySound_Message();
    sound.PlaySound_ShakeWindow();
    sound.PlaySound_Message();
    sound.PlaySound_Multimedia();
    EXPECT_EQ(sound.SoundRequests(),
              QStringList({"PlaySound_Message", "PlaySound_ShakeWindow", "PlaySound_Multimedia"}));
    sound.OnPlayTimer();
    EXPECT_EQ(FPlayed, QStringList({Root() + "Sound/Message.wav", Root() + "Sound/ShakeWindow.wav",
                                    Root() + "Sound/Multimedia.wav"}));
    EXPECT_TRUE(sound.SoundRequests().isEmpty());
    sound.OnPlayTimer();
    EXPECT_EQ(FPlayed.size(), 3);
}

TEST_F(SoundQueueTest, DisabledSoundsQueueNothing)
{
    TSoundOptions sound(60 * 60 * 1000);
    sound.Enable = false;
    sound.PlaySound_Message();
    sound.PlaySound_GroupMessage();
    EXPECT_TRUE(sound.SoundRequests().isEmpty());
    sound.Enable = true;
    sound.OnPlayTimer();
    EXPECT_TRUE(FPlayed.isEmpty());
}

TEST_F(SoundQueueTest, MissingFileIsSkipped)
{
    TSoundOptions sound(60 * 60 * 1000);
    sound.OtherUserLogin = Root() + "Sound/None.wav";
    sound.PlaySound_Message();
    sound.PlaySound_OtherUserLogin();
    sound.OnPlayTimer();
    EXPECT_EQ(FPlayed, QStringList({Root() + "Sound/Message.wav"}));
    EXPECT_TRUE(sound.SoundRequests().isEmpty());
}

TEST_F(SoundQueueTest, TimerPlaysQueuedRequests)
{
    TSoundOptions sound(10);
    sound.PlaySound_RoomMessage();
    sound.PlaySound_WebVisitorMessage();
    sound.PlaySound_GroupMessage();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return sound.SoundRequests().isEmpty(); }));
    EXPECT_EQ(FPlayed, QStringList(3, Root() + "Sound/Message.wav"));
    EXPECT_EQ(TSoundOptions::PlayInterval, 500);
}
