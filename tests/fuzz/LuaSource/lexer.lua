while true do end
--[==[ long
comment ]==]
local s = [[
\u{41} \z
]] .. "\255\0" .. 0x1p4 .. 1e308 * 10
