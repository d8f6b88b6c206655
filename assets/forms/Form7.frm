# Stored properties of the "高级设置" dialog's user controls.
[lumobutton1]
ButtonStyle = 13
Font = font:"Tahoma",8.25,0,0,0,0,0
BackColor = 0
Caption = "添加当前位置"
ToolTip = "把鼠标现在的位置加到列表末尾"
PictureEffectOnOver = 0
PictureEffectOnDown = 0
CaptionEffects = 0
TooltipBackColor = 0

[lumobutton2]
ButtonStyle = 13
Font = font:"Tahoma",8.25,0,0,0,0,0
BackColor = 0
Caption = "删除"
ToolTip = "删除选中的坐标"
PictureEffectOnOver = 0
PictureEffectOnDown = 0
CaptionEffects = 0
TooltipBackColor = 0

[lumobutton3]
ButtonStyle = 13
Font = font:"Tahoma",8.25,0,0,0,0,0
BackColor = 0
Caption = "上移"
ToolTip = "上移选中的坐标"
PictureEffectOnOver = 0
PictureEffectOnDown = 0
CaptionEffects = 0
TooltipBackColor = 0

[lumobutton4]
ButtonStyle = 13
Font = font:"Tahoma",8.25,0,0,0,0,0
BackColor = 0
Caption = "下移"
ToolTip = "下移选中的坐标"
PictureEffectOnOver = 0
PictureEffectOnDown = 0
CaptionEffects = 0
TooltipBackColor = 0

[lumobutton5]
ButtonStyle = 13
Font = font:"Tahoma",8.25,0,0,0,0,0
BackColor = 0
Caption = "保存设置"
ToolTip = "保存设置"
PictureEffectOnOver = 0
PictureEffectOnDown = 0
CaptionEffects = 0
TooltipBackColor = 0
