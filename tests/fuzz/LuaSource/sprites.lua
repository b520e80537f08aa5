local swing = true
function onCreate()
	makeLuaSprite('sign', 'labSign', 540, 80)
	setScrollFactor('sign', 0.9, 0.9)
	addLuaSprite('sign', false)
end
function onBeatHit()
	if curBeat % 2 == 0 then swing = not swing end
	return swing and Function_Continue or Function_Stop
end
