<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ClassroomManager</name>
    <message>
        <source>network timeout</source>
        <translation>网络超时</translation>
    </message>
</context>
</TS>
