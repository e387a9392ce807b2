/*
 * Wires a window to a worker and notes each answer twice: its kind in events, which keeps the
 * order across kinds, and its values in a list of their own. The window is the context of each
 * lambda, so answers run on its thread and the lists need no lock. Connect once per worker, as a
 * second call would record each answer twice.
 */
#include "AlarmWindow.h"

using YK::Protocol::Device::Alarm::Msg;
using YK::Protocol::Device::Alarm::MsgList;
using YK::Protocol::Device::Alarm::Pic;

void AlarmWindow::Connect(PushSystem& push)
{
    connect(this, &AlarmWindow::sigSubscribe, &push, &PushSystem::Subscribe);
    connect(this, &AlarmWindow::sigGetStoredAlarmPic, &push, &PushSystem::GetAlarmPic);
    connect(&push, &PushSystem::sigSubscribeFinish, this, [this](bool isSuc) {
        events << "subscribed";
        subscribed << isSuc;
    });
    connect(&push, &PushSystem::sigAlarmArrive, this, [this](Msg msg) {
        events << "alarm";
        alarms << msg;
    });
    connect(&push, &PushSystem::sigGetAlarmPicFinish, this, [this](bool isSuc, Pic pic) {
        events << "picture";
        pictures << qMakePair(isSuc, pic);
    });
}

void AlarmWindow::Connect(AlarmSystem& alarmSystem)
{
    connect(this, &AlarmWindow::sigStartSearch, &alarmSystem, &AlarmSystem::StartSearch);
    connect(this, &AlarmWindow::sigGetAlarmPic, &alarmSystem, &AlarmSystem::GetAlarmPic);
    connect(&alarmSystem, &AlarmSystem::sigStartSearchFinish, this, [this](bool isSuc, MsgList list) {
        events << "search";
        searches << qMakePair(isSuc, list);
    });
    connect(&alarmSystem, &AlarmSystem::sigGetAlarmPicFinish, this, [this](bool isSuc, Pic pic) {
        events << "picture";
        pictures << qMakePair(isSuc, pic);
    });
}
