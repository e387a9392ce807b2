<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>AccountLoginSystem</name>
    <message>
        <source>验证码错误</source>
        <translation>Wrong verification code</translation>
    </message>
    <message>
        <source>验证码过期</source>
        <translation>Verification code expired</translation>
    </message>
    <message>
        <source>用户名格式错误</source>
        <translation>User name format is wrong</translation>
    </message>
    <message>
        <source>邮箱手机号格式错误</source>
        <translation>Email and mobile phone number format error</translation>
    </message>
    <message>
        <source>邮箱手机号已经注册</source>
        <translation>Email and mobile phone number have been registered</translation>
    </message>
    <message>
        <source>密码长度不是6-14位</source>
        <translation>Password length should be 6-14 characters</translation>
    </message>
    <message>
        <source>账户不存在</source>
        <translation>Account does not exist</translation>
    </message>
    <message>
        <source>用户名或者密码错误</source>
        <translation>Username or password is wrong</translation>
    </message>
    <message>
        <source>原密码不正确</source>
        <translation>Original password error</translation>
    </message>
    <message>
        <source>此用户未激活</source>
        <translation>User is not activated</translation>
    </message>
    <message>
        <source>此用户已激活</source>
        <translation>User has been activated</translation>
    </message>
    <message>
        <source>User did not set a mail.</source>
        <translation>User did not set a mail.</translation>
    </message>
    <message>
        <source>Info is not exist.</source>
        <translation>Info is not exist.</translation>
    </message>
    <message>
        <source>Area has been set up.</source>
        <translation>Area has been set up.</translation>
    </message>
    <message>
        <source>Area has not been set up.</source>
        <translation>Area has not been set up.</translation>
    </message>
    <message>
        <source>No such device.</source>
        <translation>No such device.</translation>
    </message>
    <message>
        <source>Decive is too much.</source>
        <translation>Decive is too much.</translation>
    </message>
    <message>
        <source>Users have not open the cloud service.</source>
        <translation>Users have not open the cloud service.</translation>
    </message>
    <message>
        <source>No corresponding information was found.</source>
        <translation>No corresponding information was found.</translation>
    </message>
    <message>
        <source>The device has been bound to the cloud service.</source>
        <translation>The device has been bound to the cloud service.</translation>
    </message>
    <message>
        <source>the cloud service has been bound to the device.</source>
        <translation>the cloud service has been bound to the device.</translation>
    </message>
    <message>
        <source>Token is incorrect.</source>
        <translation>Token is incorrect.</translation>
    </message>
    <message>
        <source>Token is overdue.</source>
        <translation>Token is overdue.</translation>
    </message>
    <message>
        <source>The old service has not been bound to device, or the new servier has been bound to device.</source>
        <translation>The old service has not been bound to device, or the new servier has been bound to device.</translation>
    </message>
    <message>
        <source>User have no telephone service.</source>
        <translation>User have no telephone service.</translation>
    </message>
    <message>
        <source>Service is overdue.</source>
        <translation>Service is overdue.</translation>
    </message>
    <message>
        <source>The service is not include telephone service.</source>
        <translation>The service is not include telephone service.</translation>
    </message>
    <message>
        <source>The service has been closed or not in duration.</source>
        <translation>The service has been closed or not in duration.</translation>
    </message>
    <message>
        <source>the service is over today.</source>
        <translation>the service is over today.</translation>
    </message>
    <message>
        <source>Frequent operation.</source>
        <translation>Frequent operation.</translation>
    </message>
    <message>
        <source>Dualing failure.</source>
        <translation>Dualing failure.</translation>
    </message>
    <message>
        <source>List is empty.</source>
        <translation>List is empty.</translation>
    </message>
    <message>
        <source>The cloud service of device is exist.</source>
        <translation>The cloud service of device is exist.</translation>
    </message>
    <message>
        <source>The cloud service of device is not exist.</source>
        <translation>The cloud service of device is not exist.</translation>
    </message>
    <message>
        <source>The list of goods is empty.</source>
        <translation>The list of goods is empty.</translation>
    </message>
    <message>
        <source>Lack of storage.</source>
        <translation>Lack of storage.</translation>
    </message>
    <message>
        <source>The payment method is not supported.</source>
        <translation>The payment method is not supported.</translation>
    </message>
    <message>
        <source>The renewal service does not conform to the origin.</source>
        <translation>The renewal service does not conform to the origin.</translation>
    </message>
    <message>
        <source>No matching check code was found.</source>
        <translation>No matching check code was found.</translation>
    </message>
    <message>
        <source>The redeem code has been used or expired.</source>
        <translation>The redeem code has been used or expired.</translation>
    </message>
    <message>
        <source>No receiver was found.</source>
        <translation>No receiver was found.</translation>
    </message>
    <message>
        <source>The receiver have been received.</source>
        <translation>The receiver have been received.</translation>
    </message>
    <message>
        <source>His devices not be shared.</source>
        <translation>His devices not be shared.</translation>
    </message>
    <message>
        <source>No device is shared.</source>
        <translation>No device is shared.</translation>
    </message>
    <message>
        <source>No matching infomation was found.</source>
        <translation>No matching infomation was found.</translation>
    </message>
    <message>
        <source>Other error.</source>
        <translation>Other error.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>新、旧密码不能为空</source>
        <translation>Old and new passwords cannot be empty</translation>
    </message>
    <message>
        <source>旧密码不能为空</source>
        <translation>Old password cannot be empty</translation>
    </message>
    <message>
        <source>新密码不能为空</source>
        <translation>New password cannot be empty</translation>
    </message>
    <message>
        <source>未知错误，请稍后重试</source>
        <translation>Unknown error, please try again later</translation>
    </message>
    <message>
        <source>新旧密码不能相同</source>
        <translation>The new password cannot be the same as the old one</translation>
    </message>
    <message>
        <source>密码由8~40位字母、数字或符号组成</source>
        <translation>The password consists of 8-40 letters, digits or symbols</translation>
    </message>
    <message>
        <source>修改成功</source>
        <translation>Changed successfully</translation>
    </message>
    <message>
        <source>修改失败,请检查网络</source>
        <translation>Change failed, please check the network</translation>
    </message>
</context>
</TS>
