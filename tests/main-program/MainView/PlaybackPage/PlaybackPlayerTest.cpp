// The shared video area of the playback tabs on its own: the play button's double click and the
// volume pop-up's open and closed images.
#include "PlaybackPlayer.h"
#include "VolumeWidget.h"
#include "render/GLYuvWidget.h"
#include "widgets/IButton.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

TEST(PlaybackPlayerTest, DoubleClickActsOnceAndThePopupKeepsItsImages)
{
    QWidget host;
    int volume = 50;
    PlaybackPlayer player(false, &host, &volume, 5);
    auto* column = new QVBoxLayout(&host);
    column->addWidget(player.Video());
    host.resize(800, 600);
    host.show();

    QSignalSpy clicks(&player, &PlaybackPlayer::sigPlayClicked);
    QYkWidget::IButton* play = player.PlayButton();
    // A double click delivers click, double click, click: one toggle.
    play->click();
    emit play->doubleClick();
    play->click();
    EXPECT_EQ(clicks.count(), 1);
    play->click();
    EXPECT_EQ(clicks.count(), 2);

    QYkWidget::IButton* button = player.VolumeButton();
    button->click();
    EXPECT_TRUE(player.VolumePopup()->isVisible());
    EXPECT_EQ(button->GetImageIndex(), PlaybackPlayer::VolumeOpenImg);
    // Closing by any means (here the pop-up hiding itself) leaves it closed.
    player.VolumePopup()->hide();
    EXPECT_FALSE(player.VolumePopup()->isVisible());
    EXPECT_EQ(button->GetImageIndex(), PlaybackPlayer::VolumeImg);
    button->click();
    EXPECT_TRUE(player.VolumePopup()->isVisible());

    volume = 0;
    player.SetVolumeMuted(false);
    EXPECT_EQ(button->GetImageIndex(), PlaybackPlayer::MuteImg);
    player.SetVolumeMuted(true);
    EXPECT_FALSE(button->isEnabled());
}
