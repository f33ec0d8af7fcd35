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
</context>
<context>
    <name>CheckDeviceStepDialog</name>
    <message>
        <source>Device check</source>
        <translation>设备检测</translation>
    </message>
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
        <source>disconnected from the classroom</source>
        <translation>已断开与教室的连接</translation>
    </message>
    <message>
        <source>leave the classroom</source>
        <translation>离开教室</translation>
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
</context>
<context>
    <name>PlayBackDialog</name>
    <message>
        <source>no recorded video</source>
        <translation>没有录制的视频</translation>
    </message>
</context>
<context>
    <name>ReplayWidget</name>
    <message>
        <source>Replay of class %1</source>
        <translation>课程 %1 的回放</translation>
    </message>
</context>
<context>
    <name>ShapeText</name>
    <message>
        <source>Microsoft Yahei</source>
        <translation type="unfinished"></translation>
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
    <name>TeacherNotifyDialog</name>
    <message>
        <source>get</source>
        <translation>知道了</translation>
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
</context>
<context>
    <name>RosterDialog</name>
    <message>
        <source>roster</source>
        <translation>花名册</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>in class</source>
        <translation>在教室</translation>
    </message>
    <message>
        <source>away</source>
        <translation>已离开</translation>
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
    <name>PushSurfDialog</name>
    <message>
        <source>%1 second</source>
        <translation>%1秒</translation>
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
</context>
<context>
    <name>Board</name>
    <message>
        <source>please close push web</source>
        <translation>请先关闭推送的网页</translation>
    </message>
    <message>
        <source>please close push surf</source>
        <translation>请先关闭答题竞赛</translation>
    </message>
    <message>
        <source>chess title</source>
        <translation>国际象棋</translation>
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
</context>
</TS>
