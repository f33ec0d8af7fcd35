<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AnswerSheetDialog</name>
    <message>
        <source>no more options are currently supported!</source>
        <translation>最多支持10个选项！</translation>
    </message>
    <message>
        <source>less options are not supported yet!</source>
        <translation>最少需要2个选项！</translation>
    </message>
    <message>
        <source>答题卡设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置答案选项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>你输入的有误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送答题</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AnswerSheetResultDialog</name>
    <message>
        <source>answer detail</source>
        <translation>答题详情</translation>
    </message>
    <message>
        <source>right answer</source>
        <translation>正确答案</translation>
    </message>
    <message>
        <source>finish number</source>
        <translation>已答人数</translation>
    </message>
    <message>
        <source>right ratio</source>
        <translation>正确率</translation>
    </message>
    <message>
        <source>time used</source>
        <translation>用时</translation>
    </message>
    <message>
        <source>reward students for correct answers</source>
        <translation>奖励答对学生</translation>
    </message>
    <message>
        <source>answer number</source>
        <translation>答题人数</translation>
    </message>
    <message>
        <source>multi choice</source>
        <translation>选项组合</translation>
    </message>
    <message>
        <source>close question</source>
        <translation>结束答题</translation>
    </message>
    <message>
        <source>person</source>
        <translation>人</translation>
    </message>
    <message>
        <source>is doing</source>
        <translation>答题中</translation>
    </message>
    <message>
        <source>header_index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>header_nickname</source>
        <translation>昵称</translation>
    </message>
    <message>
        <source>header_option</source>
        <translation>答案</translation>
    </message>
    <message>
        <source>header_stage</source>
        <translation>上台</translation>
    </message>
</context>
<context>
    <name>AudioPlayerDialog</name>
    <message>
        <source>播放器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>double-click to play.</source>
        <translation>双击播放。</translation>
    </message>
    <message>
        <source>Open Audio File</source>
        <translation>打开音频文件</translation>
    </message>
</context>
<context>
    <name>AwardEffect</name>
    <message>
        <source>cup +1</source>
        <translation>奖杯 +1</translation>
    </message>
    <message>
        <source>treasure</source>
        <translation>宝箱</translation>
    </message>
    <message>
        <source>get reward</source>
        <translation>获得奖励</translation>
    </message>
    <message>
        <source>reward reached to max</source>
        <translation>奖励已达上限</translation>
    </message>
</context>
<context>
    <name>Board</name>
    <message>
        <source>please close push web</source>
        <translation>请先关闭推送的网页</translation>
    </message>
    <message>
        <source>please close timer</source>
        <translation>请先关闭计时器</translation>
    </message>
    <message>
        <source>please close push surf</source>
        <translation>请先关闭答题竞赛</translation>
    </message>
    <message>
        <source>please close interact</source>
        <translation>请先关闭互动题</translation>
    </message>
    <message>
        <source>please close weiqi</source>
        <translation>请先关闭棋盘</translation>
    </message>
    <message>
        <source>please close AudioPlayerDialog</source>
        <translation>请先关闭音频播放器</translation>
    </message>
    <message>
        <source>ipad share page has created</source>
        <translation>投屏分享页面已打开</translation>
    </message>
    <message>
        <source>please close minor camera</source>
        <translation>请先关闭副摄像头</translation>
    </message>
    <message>
        <source>please close video</source>
        <translation>请先关闭视频</translation>
    </message>
    <message>
        <source>please close airplay</source>
        <translation>请先关闭投屏分享</translation>
    </message>
    <message>
        <source>video has opened</source>
        <translation>视频已打开</translation>
    </message>
    <message>
        <source>chess title</source>
        <translation>国际象棋</translation>
    </message>
    <message>
        <source>weiqi title</source>
        <translation>围棋</translation>
    </message>
    <message>
        <source>After &lt;font color=red&gt;%1&lt;/font&gt; minutes, a formal course is about to start.</source>
        <translation>&lt;font color=red&gt;%1&lt;/font&gt;分钟后，正式课程即将开始。</translation>
    </message>
    <message>
        <source>After %1 second, this class is about to end</source>
        <translation>%1秒后，本节课即将结束</translation>
    </message>
    <message>
        <source>openToolbar</source>
        <translation>展开工具栏</translation>
    </message>
    <message>
        <source>weiqi topic</source>
        <translation>围棋题</translation>
    </message>
    <message>
        <source>play video</source>
        <translation>播放视频</translation>
    </message>
    <message>
        <source>unsupport cloud file,please update your client version</source>
        <translation>不支持该云盘文件，请升级客户端版本</translation>
    </message>
    <message>
        <source>mic enable</source>
        <translation>允许发言</translation>
    </message>
    <message>
        <source>mic disable</source>
        <translation>禁止发言</translation>
    </message>
    <message>
        <source>please close AnswerSheetResultDialog</source>
        <translation>请先关闭答题卡结果窗口</translation>
    </message>
    <message>
        <source>upload failed, please retry</source>
        <translation>上传失败，请重试</translation>
    </message>
    <message>
        <source>this class has no document</source>
        <translation>本节课没有课件</translation>
    </message>
</context>
<context>
    <name>BoardCenterLayer</name>
    <message>
        <source>Classroom will be closed after %1</source>
        <translation>%1后关闭教室</translation>
    </message>
</context>
<context>
    <name>BoardHandup</name>
    <message>
        <source>handup</source>
        <translation>举手</translation>
    </message>
</context>
<context>
    <name>BoardStudentPen</name>
    <message>
        <source>pen</source>
        <translation>画笔</translation>
    </message>
</context>
<context>
    <name>BoardStudentText</name>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
</context>
<context>
    <name>ChatDialog</name>
    <message>
        <source>save image failed</source>
        <translation>图片保存失败</translation>
    </message>
    <message>
        <source>输入想法…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>screenshot</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>emoji</source>
        <translation>表情</translation>
    </message>
    <message>
        <source>unmute</source>
        <translation>解除禁言</translation>
    </message>
    <message>
        <source>mute</source>
        <translation>禁言</translation>
    </message>
    <message>
        <source>mute_all</source>
        <translation>全员禁言</translation>
    </message>
    <message>
        <source>unmute_all</source>
        <translation>解除全员禁言</translation>
    </message>
    <message>
        <source>send failed , please try again</source>
        <translation>发送失败，请重试</translation>
    </message>
    <message>
        <source>send image failed</source>
        <translation>图片发送失败</translation>
    </message>
    <message>
        <source>send message failed</source>
        <translation>消息发送失败</translation>
    </message>
    <message>
        <source>at most %1 characters, the rest was left out</source>
        <translation>最多输入%1个字，多出的部分未保留</translation>
    </message>
</context>
<context>
    <name>ChatItemView</name>
    <message>
        <source>send failed</source>
        <translation>发送失败</translation>
    </message>
    <message>
        <source>unmute student</source>
        <translation>解除该学员禁言</translation>
    </message>
    <message>
        <source>mute student</source>
        <translation>禁言该学员</translation>
    </message>
    <message>
        <source>Copy Image</source>
        <translation>复制图片</translation>
    </message>
</context>
<context>
    <name>ChatTabWidget</name>
    <message>
        <source>花名册</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>讨论区</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提问区</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CheckDevice</name>
    <message>
        <source>No Camera</source>
        <translation>无摄像头</translation>
    </message>
    <message>
        <source>No Microphone</source>
        <translation>无麦克风</translation>
    </message>
    <message>
        <source>No Speaker</source>
        <translation>无扬声器</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>do not operate frequently</source>
        <translation>请勿频繁操作</translation>
    </message>
    <message>
        <source>focus_mode_on</source>
        <translation>已开启，上课时将看不到其他同学的画面</translation>
    </message>
    <message>
        <source>focus_mode_off</source>
        <translation>开启后，上课时将看不到其他同学的画面，可提升流畅度</translation>
    </message>
</context>
<context>
    <name>CheckDeviceCamera</name>
    <message>
        <source>can you see the video ?</source>
        <translation>您能看到画面吗？</translation>
    </message>
    <message>
        <source>the camera is normal</source>
        <translation>摄像头正常</translation>
    </message>
    <message>
        <source>the camera is abnormal</source>
        <translation>摄像头异常</translation>
    </message>
    <message>
        <source>No Camera</source>
        <translation>无摄像头</translation>
    </message>
    <message>
        <source>您能看到画面吗？</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CheckDeviceMic</name>
    <message>
        <source>the microphone is being tested, please say </source>
        <translation>正在检测麦克风情况，请说</translation>
    </message>
    <message>
        <source>Tarvin Lumora</source>
        <translation>塔文优享课</translation>
    </message>
    <message>
        <source>the microphone is receiving normally</source>
        <translation>麦克风收音正常</translation>
    </message>
    <message>
        <source>the microphone cannot pick up</source>
        <translation>麦克风无法收音</translation>
    </message>
    <message>
        <source>No Microphone</source>
        <translation>无麦克风</translation>
    </message>
</context>
<context>
    <name>CheckDeviceMicrophone</name>
    <message>
        <source>正在检测麦克风情况，请说“塔文优享课”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (声音太小，请大声一点或靠近麦克风)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CheckDeviceSpeaker</name>
    <message>
        <source>Audio is playing, can you hear the sound?</source>
        <translation>正在播放音频，您能听到声音吗？</translation>
    </message>
    <message>
        <source>the speaker is normal</source>
        <translation>扬声器正常</translation>
    </message>
    <message>
        <source>the speaker is abnormal</source>
        <translation>扬声器异常</translation>
    </message>
    <message>
        <source>No Speaker</source>
        <translation>无扬声器</translation>
    </message>
    <message>
        <source>正在播放音频，您能听到声音吗？</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CheckDeviceStepDialog</name>
    <message>
        <source>join class</source>
        <translation>进入课堂</translation>
    </message>
    <message>
        <source>speaker checking...</source>
        <translation>正在检测扬声器...</translation>
    </message>
    <message>
        <source>microphone checking...</source>
        <translation>正在检测麦克风...</translation>
    </message>
    <message>
        <source>camera checking...</source>
        <translation>正在检测摄像头...</translation>
    </message>
    <message>
        <source>No abnormality detected,get ready to learn</source>
        <translation>未检测到异常，准备好上课吧</translation>
    </message>
    <message>
        <source>The current device is abnormal, please check the problem</source>
        <translation>当前设备异常，请检查问题</translation>
    </message>
    <message>
        <source>The device test has not been completed, and exiting now may affect normal class.</source>
        <translation>设备检测尚未完成，现在退出可能会影响正常上课。</translation>
    </message>
    <message>
        <source>enter class</source>
        <translation>进入教室</translation>
    </message>
    <message>
        <source>continue</source>
        <translation>继续检测</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>设备检测</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（您的设备老旧，可能影响上课，建议更换设备！）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳过检测</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>为了保证上课质量和互动体验，请优先进行设备检测</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>立即检测</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device check</source>
        <translation>设备检测</translation>
    </message>
</context>
<context>
    <name>CheckResultFailed</name>
    <message>
        <source>the speaker is normal</source>
        <translation>扬声器正常</translation>
    </message>
    <message>
        <source>the speaker is abnormal</source>
        <translation>扬声器异常</translation>
    </message>
    <message>
        <source>please make sure there is no external device such as headphones or turn up the volume of the device</source>
        <translation>请确认没有连接耳机等外接设备，或调大设备音量</translation>
    </message>
    <message>
        <source>the microphone is normal</source>
        <translation>麦克风正常</translation>
    </message>
    <message>
        <source>the microphone is abnormal</source>
        <translation>麦克风异常</translation>
    </message>
    <message>
        <source>please check if there are external devices such as headphones</source>
        <translation>请检查是否连接了耳机等外接设备</translation>
    </message>
    <message>
        <source>the camera is normal</source>
        <translation>摄像头正常</translation>
    </message>
    <message>
        <source>the camera is abnormal</source>
        <translation>摄像头异常</translation>
    </message>
    <message>
        <source>please check if the camera is blocked or damaged</source>
        <translation>请检查摄像头是否被遮挡或损坏</translation>
    </message>
    <message>
        <source>更多帮助</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新检测</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CheckResultSuccess</name>
    <message>
        <source>课前小贴士</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保持电量充足</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保持网络良好</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保持环境安静</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClassRoomOverWidget</name>
    <message>
        <source>Classes are over!</source>
        <translation>下课啦！</translation>
    </message>
    <message>
        <source>this class is over, please review it carefully after class!</source>
        <translation>本节课已结束，课后请认真复习哦！</translation>
    </message>
    <message>
        <source>i know</source>
        <translation>我知道了</translation>
    </message>
</context>
<context>
    <name>ClassRoomWidget</name>
    <message>
        <source>disconnected from the classroom</source>
        <translation>已断开与教室的连接</translation>
    </message>
    <message>
        <source>塔文佐普</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2.15.1</source>
        <translation type="unfinished">2.15.1</translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>CPU：</translation>
    </message>
    <message>
        <source>专注模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>00:00</source>
        <translation type="unfinished">00:00</translation>
    </message>
    <message>
        <source>title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>学员: 0人</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>min</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>mute microphone</source>
        <translation>关闭麦克风</translation>
    </message>
    <message>
        <source>close camera</source>
        <translation>关闭摄像头</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>select microphone</source>
        <translation>选择麦克风</translation>
    </message>
    <message>
        <source>no microphone</source>
        <translation>未检测到麦克风</translation>
    </message>
    <message>
        <source>disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>select speaker</source>
        <translation>选择扬声器</translation>
    </message>
    <message>
        <source>no speaker</source>
        <translation>未检测到扬声器</translation>
    </message>
    <message>
        <source>select camera</source>
        <translation>选择摄像头</translation>
    </message>
    <message>
        <source>no camera</source>
        <translation>未检测到摄像头</translation>
    </message>
    <message>
        <source>Network reconnecting...</source>
        <translation>网络重连中...</translation>
    </message>
    <message>
        <source>exit classroom</source>
        <translation>退出教室</translation>
    </message>
    <message>
        <source>keep waiting</source>
        <translation>继续等待</translation>
    </message>
    <message>
        <source>focus mode</source>
        <translation>专注模式</translation>
    </message>
    <message>
        <source>The performance of the device is insufficient. For a smoother experience, it is recommended that you turn on the focus mode. In this mode, you cannot see other classmates, but you can interact with the teacher normally.</source>
        <translation>设备性能不足。为了更流畅的体验，建议您开启专注模式。在该模式下您将看不到其他同学，但可以正常与老师互动。</translation>
    </message>
    <message>
        <source>Currently your network is unstable or your computer performance is insufficient, it is recommended to switch to focus mode. In focus mode, you will not be able to see other students, but you can interact with the teacher normally.</source>
        <translation>当前网络不稳定或电脑性能不足，建议切换到专注模式。在专注模式下您将看不到其他同学，但可以正常与老师互动。</translation>
    </message>
    <message>
        <source>not remind</source>
        <translation>不再提醒</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>normal mode</source>
        <translation>普通模式</translation>
    </message>
    <message>
        <source>record failed,re-enter classroom to solve</source>
        <translation>录制失败，请重新进入教室</translation>
    </message>
    <message>
        <source>poor network, please check network</source>
        <translation>网络不佳，请检查网络</translation>
    </message>
    <message>
        <source>class started %1</source>
        <translation>已上课 %1</translation>
    </message>
    <message>
        <source>away from class %1</source>
        <translation>距离上课 %1</translation>
    </message>
    <message>
        <source>system notify</source>
        <translation>系统通知</translation>
    </message>
    <message>
        <source>live will end</source>
        <translation>直播即将结束</translation>
    </message>
    <message>
        <source>mb ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>online student: %1/%2</source>
        <translation>在线学员：%1/%2</translation>
    </message>
    <message>
        <source>unmute microphone</source>
        <translation>打开麦克风</translation>
    </message>
    <message>
        <source>open camera</source>
        <translation>打开摄像头</translation>
    </message>
    <message>
        <source>teacher</source>
        <translation>老师</translation>
    </message>
    <message>
        <source>student</source>
        <translation>学生</translation>
    </message>
    <message>
        <source>reconnecting...</source>
        <translation>重新连接中...</translation>
    </message>
    <message>
        <source>leave the classroom</source>
        <translation>离开教室</translation>
    </message>
    <message>
        <source>The teacher turned your microphone on</source>
        <translation>老师已打开你的麦克风</translation>
    </message>
    <message>
        <source>The teacher muted your microphone</source>
        <translation>老师已将你静音</translation>
    </message>
    <message>
        <source>The teacher turned your camera on</source>
        <translation>老师已打开你的摄像头</translation>
    </message>
    <message>
        <source>The teacher turned your camera off</source>
        <translation>老师已关闭你的摄像头</translation>
    </message>
</context>
<context>
    <name>RtcClassRecorder</name>
    <message>
        <source>no folder for recordings is known</source>
        <translation>找不到存放录制的文件夹</translation>
    </message>
    <message>
        <source>the folder cannot be made</source>
        <translation>无法创建该文件夹</translation>
    </message>
    <message>
        <source>the folder cannot be written</source>
        <translation>无法写入该文件夹</translation>
    </message>
    <message>
        <source>the encoder is not available</source>
        <translation>编码器不可用</translation>
    </message>
    <message>
        <source>the finished file cannot take its name</source>
        <translation>录制完成的文件无法命名</translation>
    </message>
</context>
<context>
    <name>GstRecorderBackend</name>
    <message>
        <source>the disk is full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>the file could not be written on (the disk may be full)</source>
        <translation>文件无法继续写入（磁盘可能已满）</translation>
    </message>
    <message>
        <source>the file cannot be opened for writing</source>
        <translation>无法打开文件进行写入</translation>
    </message>
</context>
<context>
    <name>RecordSchedule</name>
    <message>
        <source>class recording</source>
        <translation>课堂录制</translation>
    </message>
    <message>
        <source>The class recording (%1) was saved to %2</source>
        <translation>课堂录制（%1）已保存到 %2</translation>
    </message>
    <message>
        <source>The class recording could not be written to %1 (%2). Nothing of it was kept.</source>
        <translation>课堂录制无法写入 %1（%2），未保留任何录制内容。</translation>
    </message>
    <message>
        <source>mb ok</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ClassroomManager</name>
    <message>
        <source>network timeout</source>
        <translation>网络超时</translation>
    </message>
    <message>
        <source>lower device detected,if the video playback is needed, please install DirectX</source>
        <translation>检测到设备配置较低，如需播放视频，请安装 DirectX</translation>
    </message>
    <message>
        <source>install</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>network exception</source>
        <translation>网络异常</translation>
    </message>
    <message>
        <source>can not preview when you have class now</source>
        <translation>即将上课，无法预览</translation>
    </message>
    <message>
        <source>you are no longer the teacher of this class</source>
        <translation>您已不再是本节课的老师</translation>
    </message>
    <message>
        <source>recording starts</source>
        <translation>开始录制</translation>
    </message>
    <message>
        <source>microphone device is abnormal</source>
        <translation>麦克风设备异常</translation>
    </message>
    <message>
        <source>no entry</source>
        <translation>无权进入</translation>
    </message>
    <message>
        <source>Authentication failed</source>
        <translation>身份验证失败</translation>
    </message>
    <message>
        <source>service exception</source>
        <translation>服务异常</translation>
    </message>
    <message>
        <source>account logged in elsewhere</source>
        <translation>账号已在别处登录</translation>
    </message>
    <message>
        <source>disconnected from the classroom</source>
        <translation>已断开与教室的连接</translation>
    </message>
</context>
<context>
    <name>ClassroomRecordTipToast</name>
    <message>
        <source>After class time starts, it will automatically record and replay for you. If you need to start class in advance, you can click on the upper right corner</source>
        <translation>到上课时间后将自动为您录制回放；如需提前上课，可点击右上角</translation>
    </message>
    <message>
        <source>Manual recording</source>
        <translation>手动录制</translation>
    </message>
    <message>
        <source>Classes will start in 15 seconds, please be prepared!</source>
        <translation>15 秒后开始上课，请做好准备！</translation>
    </message>
    <message>
        <source>got it!</source>
        <translation>知道了！</translation>
    </message>
</context>
<context>
    <name>ClientInfo</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>直播间信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>版本：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>闪电模式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>班级ID：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>课次ID：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>直播间ID：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>佐普课程ID：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户ID：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制信息</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CloudDiskDialog</name>
    <message>
        <source>Upload is not completed, do you want to continue?</source>
        <translation>上传尚未完成，是否继续？</translation>
    </message>
    <message>
        <source>continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CloudDiskDlg</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>我的云盘</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConfirmDialog</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControlWidget</name>
    <message>
        <source>退出截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>完成截图</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomDelegate</name>
    <message>
        <source>playing...</source>
        <translation>正在播放...</translation>
    </message>
</context>
<context>
    <name>EmojiMenu</name>
    <message>
        <source>️</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EraserMenu</name>
    <message>
        <source>橡皮擦</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExitAppConfirmDialog</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要下课吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExitDialog</name>
    <message>
        <source>stop now</source>
        <translation>立即下课</translation>
    </message>
    <message>
        <source>leave</source>
        <translation>离开教室</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>塔文佐普</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要离开教室吗？</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FenzInactiveDialog</name>
    <message>
        <source>塔文佐普</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网络状态不佳，正在重连...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FloatSeatingWindow</name>
    <message>
        <source>record</source>
        <translation>录制</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>FocusModeDialog</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不再提醒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>普通模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>专注模式</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ForceExitTipDialog</name>
    <message>
        <source>塔文佐普</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请尝试重新进入教室</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出教室</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HandUpMenuForm</name>
    <message>
        <source>举手了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无学生举手</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message>
        <source>UnMute</source>
        <translation>取消静音</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
</context>
<context>
    <name>ImageViewer</name>
    <message>
        <source>Copy Image</source>
        <translation>复制图片</translation>
    </message>
</context>
<context>
    <name>InteractiveModule</name>
    <message>
        <source>The question was not sent: the class server did not answer.</source>
        <translation>题目没有发出：课堂服务器没有应答。</translation>
    </message>
    <message>
        <source>please close push web</source>
        <translation>请先关闭推送的网页</translation>
    </message>
</context>
<context>
    <name>InteractiveResultDialog</name>
    <message>
        <source>title</source>
        <translation>答题结果</translation>
    </message>
    <message>
        <source>label_finished</source>
        <translation>已完成：</translation>
    </message>
    <message>
        <source>/%1count</source>
        <translation>/%1人</translation>
    </message>
    <message>
        <source>label_accuracy</source>
        <translation>正确率：</translation>
    </message>
    <message>
        <source>%1people/%2accuracy</source>
        <translation>%1人/%2%</translation>
    </message>
    <message>
        <source>lable_time</source>
        <translation>时长：</translation>
    </message>
    <message>
        <source>time used:</source>
        <translation>用时：</translation>
    </message>
    <message>
        <source>00:00</source>
        <translation>00:00</translation>
    </message>
    <message>
        <source>label_award_all</source>
        <translation>全部奖励</translation>
    </message>
    <message>
        <source>label_detail</source>
        <translation>答题详情</translation>
    </message>
    <message>
        <source>label_refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>label_error_analysis</source>
        <translation>选项分析</translation>
    </message>
    <message>
        <source>label_end</source>
        <translation>结束答题</translation>
    </message>
    <message>
        <source>header_index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>header_nickname</source>
        <translation>昵称</translation>
    </message>
    <message>
        <source>header_score</source>
        <translation>得分</translation>
    </message>
    <message>
        <source>header_detail</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>check</source>
        <translation>查看</translation>
    </message>
    <message>
        <source>is doing</source>
        <translation>答题中</translation>
    </message>
</context>
<context>
    <name>IpadAirplayModule</name>
    <message>
        <source>none, no receiver name is advertised</source>
        <translation>无（本机不广播接收器名称）</translation>
    </message>
    <message>
        <source>No receiver on this computer can take a real iPad: an iPad will not find it. Only a test device that connects to port %1 is shown, as a test picture.</source>
        <translation>本机没有能接收真实iPad的投屏接收器，iPad找不到本机。只有连接到端口%1的测试设备会显示出来，画面为测试图案。</translation>
    </message>
    <message>
        <source>The mirroring receiver could not start: port %1 is in use.</source>
        <translation>投屏接收器无法启动：端口%1已被占用。</translation>
    </message>
</context>
<context>
    <name>LocalVideoModule</name>
    <message>
        <source>pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>play</source>
        <translation>播放</translation>
    </message>
</context>
<context>
    <name>LookoverTip</name>
    <message>
        <source>student:</source>
        <translation>学生：</translation>
    </message>
</context>
<context>
    <name>MainPanel</name>
    <message>
        <source>load ppt failed cause of network</source>
        <translation>网络原因，课件加载失败</translation>
    </message>
    <message>
        <source>seats</source>
        <translation>座位</translation>
    </message>
    <message>
        <source>The number of has pen authorize is out limit!</source>
        <translation>已授权画笔的人数超出上限！</translation>
    </message>
    <message>
        <source>You have been authorized</source>
        <translation>你已获得画笔授权</translation>
    </message>
    <message>
        <source>load ppt failed cause of disk</source>
        <translation>磁盘原因，课件加载失败</translation>
    </message>
    <message>
        <source>load ppt failed cause of md5</source>
        <translation>课件校验失败，加载失败</translation>
    </message>
    <message>
        <source>web</source>
        <translation>网页</translation>
    </message>
    <message>
        <source>The teacher took your pen back</source>
        <translation>老师已收回你的画笔</translation>
    </message>
</context>
<context>
    <name>MarkButton</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mark text</source>
        <translation>标记</translation>
    </message>
    <message>
        <source>tutor</source>
        <translation>辅导</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>self</source>
        <translation>自己</translation>
    </message>
</context>
<context>
    <name>MattingDialog</name>
    <message>
        <source>no image</source>
        <translation>无背景</translation>
    </message>
    <message>
        <source>blur mode</source>
        <translation>背景虚化</translation>
    </message>
    <message>
        <source>image name</source>
        <translation>背景</translation>
    </message>
</context>
<context>
    <name>MonitorDialog</name>
    <message>
        <source>monitor</source>
        <translation>监控</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>no student online</source>
        <translation>暂无学员在线</translation>
    </message>
    <message>
        <source>max</source>
        <translation>最大化</translation>
    </message>
</context>
<context>
    <name>NetworkDialog</name>
    <message>
        <source>excellent network</source>
        <translation>网络极佳</translation>
    </message>
    <message>
        <source>normal network</source>
        <translation>网络一般</translation>
    </message>
    <message>
        <source>bad network</source>
        <translation>网络较差</translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延迟:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PPTNavigator</name>
    <message>
        <source>note</source>
        <translation>备注</translation>
    </message>
</context>
<context>
    <name>PPTNoteDialog</name>
    <message>
        <source>PPT Note</source>
        <translation>课件备注</translation>
    </message>
    <message>
        <source>default ppt</source>
        <translation>默认课件</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信息提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>PageWidget</name>
    <message>
        <source>courseware</source>
        <translation>课件</translation>
    </message>
    <message>
        <source>interactive questions</source>
        <translation>互动题</translation>
    </message>
    <message>
        <source>local video</source>
        <translation>本地视频</translation>
    </message>
    <message>
        <source>tab_whiteboard</source>
        <translation>白板</translation>
    </message>
    <message>
        <source>interactive courseware</source>
        <translation>互动课件</translation>
    </message>
    <message>
        <source>ipad</source>
        <translation>投屏</translation>
    </message>
    <message>
        <source>pdf document</source>
        <translation>PDF文档</translation>
    </message>
    <message>
        <source>practice</source>
        <translation>练习</translation>
    </message>
</context>
<context>
    <name>PdfModule</name>
    <message>
        <source>loading the document...</source>
        <translation>正在加载文档…</translation>
    </message>
    <message>
        <source>retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>the document could not be downloaded</source>
        <translation>文档下载失败</translation>
    </message>
    <message>
        <source>the document could not be opened</source>
        <translation>文档打开失败</translation>
    </message>
    <message>
        <source>this document cannot be opened</source>
        <translation>无法打开此文档</translation>
    </message>
</context>
<context>
    <name>PlayBackDialog</name>
    <message>
        <source>no recorded video</source>
        <translation>没有录制的视频</translation>
    </message>
    <message>
        <source>the replay has ended</source>
        <translation>回放已结束</translation>
    </message>
</context>
<context>
    <name>PracticeModule</name>
    <message>
        <source>end tutor</source>
        <translation>结束辅导</translation>
    </message>
    <message>
        <source>inspect%1</source>
        <translation>正在查看%1</translation>
    </message>
    <message>
        <source>need select sutdent</source>
        <translation>请先选择学生</translation>
    </message>
    <message>
        <source>start tutor</source>
        <translation>开始辅导</translation>
    </message>
    <message>
        <source>tutoring%1</source>
        <translation>正在辅导%1</translation>
    </message>
</context>
<context>
    <name>PracticeSignpost</name>
    <message>
        <source>a student is writing here</source>
        <translation>有学生正在这里书写</translation>
    </message>
</context>
<context>
    <name>PushSurfDialog</name>
    <message>
        <source>%1 second</source>
        <translation>%1秒</translation>
    </message>
    <message>
        <source>the contest is over</source>
        <translation>竞赛已结束</translation>
    </message>
    <message>
        <source>PushSurf</source>
        <translation>答题竞赛</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>no</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>this class has no quizzes</source>
        <translation>本节课没有可用的题目</translation>
    </message>
    <message>
        <source>If students are answering the question, they will stop answering and will not be able to get their points. Are you sure?</source>
        <translation>学生正在答题时关闭，答题将中止且无法获得积分，确定关闭吗？</translation>
    </message>
    <message>
        <source>the contest could not start: %1</source>
        <translation>竞赛未能开始：%1</translation>
    </message>
    <message>
        <source>答题竞赛</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能介绍说明</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1.点击开始，在线用户将进入竞赛模式，单个题目需在倒计时内完成作答。

2.倒计时结束公布题目答案，答对用户晋级答错淘汰，每人有1次花费星币复活的机会。

3.最终答对全部题目的用户将平分星币奖励。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择题目</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单题限时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChessBoardModule</name>
    <message>
        <source>You have been authorized</source>
        <translation>你已获得棋盘授权</translation>
    </message>
</context>
<context>
    <name>PushWebModule</name>
    <message>
        <source>PushButton</source>
        <translation>结束推送</translation>
    </message>
</context>
<context>
    <name>PushWebDialog</name>
    <message>
        <source>title</source>
        <translation>推送网页</translation>
    </message>
    <message>
        <source>fillURL</source>
        <translation>输入网址</translation>
    </message>
    <message>
        <source>preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>send</source>
        <translation>推送</translation>
    </message>
    <message>
        <source>time</source>
        <translation>已推送时长</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>end</source>
        <translation>结束推送</translation>
    </message>
    <message>
        <source>PushWeb</source>
        <translation>推送网页</translation>
    </message>
    <message>
        <source>the entered link is invalid, please re-enter</source>
        <translation>输入的链接无效，请重新输入</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>preview failed: %1</source>
        <translation>预览失败：%1</translation>
    </message>
    <message>
        <source>push failed: %1</source>
        <translation>推送失败：%1</translation>
    </message>
</context>
<context>
    <name>RandomScrollWidget</name>
    <message>
        <source>No student in ClassRoom</source>
        <translation>教室里没有学生</translation>
    </message>
</context>
<context>
    <name>RandomSelectWidget</name>
    <message>
        <source>student is outline</source>
        <translation>学生已离线</translation>
    </message>
</context>
<context>
    <name>ReplayWidget</name>
    <message>
        <source>Replay of class %1</source>
        <translation>课程 %1 的回放</translation>
    </message>
    <message>
        <source>the network is abnormal,please check the network connection</source>
        <translation>网络异常，请检查网络连接</translation>
    </message>
</context>
<context>
    <name>RosterDialog</name>
    <message>
        <source>title</source>
        <translation>花名册</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>nickname</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>cupnum</source>
        <translation>奖杯</translation>
    </message>
    <message>
        <source>handupnum</source>
        <translation>举手</translation>
    </message>
    <message>
        <source>goonnum</source>
        <translation>上台</translation>
    </message>
    <message>
        <source>go on</source>
        <translation>显示在座位</translation>
    </message>
    <message>
        <source>go out</source>
        <translation>移出座位</translation>
    </message>
    <message>
        <source>AddCup</source>
        <translation>发奖杯</translation>
    </message>
    <message>
        <source>PenAuth</source>
        <translation>授权画笔</translation>
    </message>
    <message>
        <source>stage normal</source>
        <translation>上台</translation>
    </message>
    <message>
        <source>Only %1 person can be displayed at most</source>
        <translation>最多只能显示%1人</translation>
    </message>
    <message>
        <source>mobile user can not go on</source>
        <translation>手机或网页端学员不能上座位</translation>
    </message>
    <message>
        <source>user %1 goon faild</source>
        <translation>学员%1上座位失败</translation>
    </message>
</context>
<context>
    <name>RosterWidget</name>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>stage normal</source>
        <translation>已上台</translation>
    </message>
    <message>
        <source>stage disable</source>
        <translation>上台</translation>
    </message>
    <message>
        <source>stage error</source>
        <translation>不可上台</translation>
    </message>
    <message>
        <source>mic normal</source>
        <translation>麦克风已打开</translation>
    </message>
    <message>
        <source>mic disable</source>
        <translation>麦克风已关闭</translation>
    </message>
    <message>
        <source>mic error</source>
        <translation>麦克风不可用</translation>
    </message>
    <message>
        <source>camera normal</source>
        <translation>摄像头已打开</translation>
    </message>
    <message>
        <source>camera disable</source>
        <translation>摄像头已关闭</translation>
    </message>
    <message>
        <source>camera error</source>
        <translation>摄像头不可用</translation>
    </message>
    <message>
        <source>AddCup</source>
        <translation>发奖杯</translation>
    </message>
    <message>
        <source>mute student</source>
        <translation>禁止发言</translation>
    </message>
    <message>
        <source>unmute student</source>
        <translation>允许发言</translation>
    </message>
</context>
<context>
    <name>ScreenSelectDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>屏幕共享</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>桌面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始共享</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScreenSelectItem</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应用</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScreenLayer</name>
    <message>
        <source>start screen share and close second camera</source>
        <translation>开始共享屏幕，已关闭第二路摄像头</translation>
    </message>
    <message>
        <source>start screen share and all user stage down</source>
        <translation>开始共享屏幕，所有学生已下台</translation>
    </message>
    <message>
        <source>student will not show your screen befort recording</source>
        <translation>录制开始前，学生看不到你的共享屏幕</translation>
    </message>
</context>
<context>
    <name>ScreenShareListener</name>
    <message>
        <source>no desktop</source>
        <translation>找不到要分享的屏幕</translation>
    </message>
    <message>
        <source>no window</source>
        <translation>要分享的窗口已关闭</translation>
    </message>
    <message>
        <source>capturer error</source>
        <translation>屏幕采集出错</translation>
    </message>
</context>
<context>
    <name>ScreenTopBar</name>
    <message>
        <source>共享屏幕</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScreenShotMenu</name>
    <message>
        <source>截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隐藏讨论区截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隐藏教室截图</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScreenWidget</name>
    <message>
        <source>Drag the left mouse button to take a screenshot, right-click or press ESC to exit the screenshot.</source>
        <translation>按住鼠标左键拖动截图，单击右键或按ESC退出截图。</translation>
    </message>
    <message>
        <source>%1 * %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SelectCoursewareDialog</name>
    <message>
        <source>title</source>
        <translation>打开棋盘</translation>
    </message>
    <message>
        <source>fillContent</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>qipan</source>
        <translation>棋盘</translation>
    </message>
    <message>
        <source>fillURL</source>
        <translation>网址</translation>
    </message>
    <message>
        <source>send</source>
        <translation>打开</translation>
    </message>
</context>
<context>
    <name>ShapeText</name>
    <message>
        <source>Microsoft Yahei</source>
        <translation>WenQuanYi Micro Hei</translation>
    </message>
</context>
<context>
    <name>SplashWindow</name>
    <message>
        <source>loading...</source>
        <translation>加载中...</translation>
    </message>
</context>
<context>
    <name>StudentAnserSheetWidget</name>
    <message>
        <source>single choice</source>
        <translation>单选题</translation>
    </message>
    <message>
        <source>multiple choice</source>
        <translation>多选题</translation>
    </message>
    <message>
        <source>open choice</source>
        <translation>开放题</translation>
    </message>
    <message>
        <source>多选题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提交</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StudentAnswerSheetResultDialog</name>
    <message>
        <source>Congratulations</source>
        <translation>恭喜你答对了</translation>
    </message>
    <message>
        <source>Sorry, keep trying!</source>
        <translation>很遗憾答错了，继续加油！</translation>
    </message>
    <message>
        <source>successful answer!</source>
        <translation>提交成功！</translation>
    </message>
    <message>
        <source>恭喜你答对了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正确答案：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StudentTextMenu</name>
    <message>
        <source>text_font_big</source>
        <translation>大</translation>
    </message>
    <message>
        <source>text_font_mid</source>
        <translation>中</translation>
    </message>
    <message>
        <source>text_font_small</source>
        <translation>小</translation>
    </message>
</context>
<context>
    <name>TabMenu</name>
    <message>
        <source>please close push web</source>
        <translation>请先关闭推送的网页</translation>
    </message>
    <message>
        <source>屏幕分享</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>投屏分享</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>课件云盘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>围棋棋盘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>国象棋盘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>竞答驰骋</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>随机选人</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>推送网页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放音频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计时器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>答题卡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>课件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>新的分享</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>聊天</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TeacherAwayPrompt</name>
    <message>
        <source>The teacher has left the classroom</source>
        <translation>老师已离开教室</translation>
    </message>
    <message>
        <source>exit classroom</source>
        <translation>退出教室</translation>
    </message>
    <message>
        <source>keep waiting</source>
        <translation>继续等待</translation>
    </message>
</context>
<context>
    <name>TeacherNotifyDialog</name>
    <message>
        <source>get</source>
        <translation>知道了</translation>
    </message>
</context>
<context>
    <name>TeacherUserWidget</name>
    <message>
        <source>step down</source>
        <translation>下台</translation>
    </message>
</context>
<context>
    <name>TimerConfigDialog</name>
    <message>
        <source>title</source>
        <translation>计时器</translation>
    </message>
    <message>
        <source>timerway</source>
        <translation>计时方式</translation>
    </message>
    <message>
        <source>countdown</source>
        <translation>倒计时</translation>
    </message>
    <message>
        <source>count</source>
        <translation>正计时</translation>
    </message>
    <message>
        <source>timeconfig</source>
        <translation>时间设置</translation>
    </message>
    <message>
        <source>returnzero</source>
        <translation>归零</translation>
    </message>
    <message>
        <source>min</source>
        <translation>分</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>need time</source>
        <translation>请设置时间</translation>
    </message>
</context>
<context>
    <name>TimerWidget</name>
    <message>
        <source>end</source>
        <translation>结束</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>please close push web</source>
        <translation>请先关闭推送的网页</translation>
    </message>
    <message>
        <source>no localvideo</source>
        <translation>本节课没有本地视频</translation>
    </message>
    <message>
        <source>select image</source>
        <translation>选择图片</translation>
    </message>
    <message>
        <source>could not upload image large than 5M</source>
        <translation>不能上传大于5M的图片</translation>
    </message>
    <message>
        <source>收起</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>鼠标</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画笔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>橡皮擦</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文本框</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上传图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>视频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工具箱</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>互动题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>花名册</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>举手名单</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UserBgWidget</name>
    <message>
        <source>already on stage</source>
        <translation>已上台</translation>
    </message>
</context>
<context>
    <name>UserControlWidget</name>
    <message>
        <source>step down</source>
        <translation>下台</translation>
    </message>
    <message>
        <source>PenAuth</source>
        <translation>授权画笔</translation>
    </message>
    <message>
        <source>AddCup</source>
        <translation>发奖杯</translation>
    </message>
    <message>
        <source>In Tutor Mode Can&apos;t control other user&apos;s mic</source>
        <translation>辅导模式下不能控制其他同学的麦克风</translation>
    </message>
    <message>
        <source>Only %1 person can be displayed at most</source>
        <translation>最多只能显示%1人</translation>
    </message>
</context>
<context>
    <name>UserVideoManager</name>
    <message>
        <source>%1 student enter class room</source>
        <translation>%1 进入了教室</translation>
    </message>
    <message>
        <source>%1 student exit class room</source>
        <translation>%1 离开了教室</translation>
    </message>
    <message>
        <source>cannot stage up offline people</source>
        <translation>不能让离线学员上台</translation>
    </message>
    <message>
        <source>please stage down someone</source>
        <translation>请先让一位学员下台</translation>
    </message>
    <message>
        <source>The teacher took you off the stage; your microphone is off</source>
        <translation>老师已让你下台，你的麦克风已关闭</translation>
    </message>
</context>
<context>
    <name>VideoSelectDialog</name>
    <message>
        <source>title</source>
        <translation>选择视频</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>please close push web</source>
        <translation>请先关闭推送的网页</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>StudentPens</name>
    <message>
        <source>The students&apos; pens were taken back with the slide</source>
        <translation>翻页后，已收回学生的画笔</translation>
    </message>
    <message>
        <source>The students&apos; pens were taken back with the page</source>
        <translation>切换页面后，已收回学生的画笔</translation>
    </message>
    <message>
        <source>The students&apos; pens were taken back for the screen share</source>
        <translation>开始共享屏幕，已收回学生的画笔</translation>
    </message>
</context>
</TS>
