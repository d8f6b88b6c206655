# Stored properties of the main window's user controls.
[lumobutton1]
ButtonStyle = 13
Font = font:"Tahoma",8.25,0,0,0,0,0
BackColor = 0
Caption = "开始点击"
PictureEffectOnOver = 0
PictureEffectOnDown = 0
CaptionEffects = 0
TooltipBackColor = 0

[lumobutton2]
ButtonStyle = 13
Font = font:"Tahoma",8.25,0,0,0,0,0
BackColor = 0
Caption = "停止点击/解锁"
PictureEffectOnOver = 0
PictureEffectOnDown = 0
CaptionEffects = 0
TooltipBackColor = 0

[lumobutton3]
ButtonStyle = 13
Font = font:"Tahoma",8.25,0,0,0,0,0
BackColor = 0
Caption = "移到该坐标"
PictureEffectOnOver = 0
PictureEffectOnDown = 0
CaptionEffects = 0
TooltipBackColor = 0

[UserControl11]
Caption = "Label2"
Href = "Label3"
