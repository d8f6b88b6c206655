# Stored properties of the floating box's user controls.
[ProgressBar1]
Theme = 7
TextStyle = 2
TextFont = font:"宋体",9,0,0,0,0,134
Text = "ProgressBar1"
