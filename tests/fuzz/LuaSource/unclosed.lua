function onUpdate(elapsed)
  local t = {1, 2, [4] = nil, x = {y = "z"}}
  if t.x.y == "z" then
    return t[
  end
