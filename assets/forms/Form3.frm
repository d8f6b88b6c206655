# Stored properties of the hot-key dialog's user controls.
[RKHotKey1]
Font = font:"宋体",9,0,0,0,0,134
INIFileName = "setting.ini"

[RKHotKey2]
Font = font:"宋体",9,0,0,0,0,134
INIFileName = "setting.ini"

[RKHotKey3]
Font = font:"宋体",9,0,0,0,0,134
INIFileName = "setting.ini"

[lumobutton1]
ButtonStyle = 13
Font = font:"Tahoma",8.25,0,0,0,0,0
BackColor = 0
Caption = "保存设置"
ToolTip = "保存设置"
PictureEffectOnOver = 0
PictureEffectOnDown = 0
CaptionEffects = 0
TooltipBackColor = 0

[RKHotKey4]
Font = font:"宋体",9,0,0,0,0,134
INIFileName = "setting.ini"
