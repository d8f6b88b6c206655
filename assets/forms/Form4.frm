# Stored properties of the feedback form's user controls.
[lumobutton1]
ButtonStyle = 13
Font = font:"Tahoma",8.25,0,0,0,0,0
BackColor = 0
Caption = "提交"
PictureEffectOnOver = 0
PictureEffectOnDown = 0
CaptionEffects = 0
TooltipBackColor = 0
