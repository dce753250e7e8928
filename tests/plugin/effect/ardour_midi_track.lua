-- Shared by the headless Ardour scripts that play a plug-in from a MIDI region (loaded with
-- dofile from OV_LUA_DIR): a Standard MIDI File, a session whose MIDI track plays it, and the
-- plug-in at a path added to that track.
local M = {}

local function vlq(n)
  local bytes = { string.char(n % 128) }
  n = n // 128
  while n > 0 do
    table.insert(bytes, 1, string.char(128 + n % 128))
    n = n // 128
  end
  return table.concat(bytes)
end
local function big_endian(n, width)
  local bytes = {}
  for i = width - 1, 0, -1 do bytes[#bytes + 1] = string.char((n >> (8 * i)) & 0xff) end
  return table.concat(bytes)
end

-- One track at 120 beats a minute, 480 ticks a beat: events { tick, bytes } in order, then the end
-- at the last beat.
M.ppqn = 480
function M.smf(events, beats)
  local track = { vlq(0) .. "\255\81\3" .. big_endian(500000, 3) }
  local now = 0
  for _, event in ipairs(events) do
    track[#track + 1] = vlq(event[1] - now) .. event[2]
    now = event[1]
  end
  track[#track + 1] = vlq(beats * M.ppqn - now) .. "\255\47\0"
  local body = table.concat(track)
  return "MThd" .. big_endian(6, 4) .. big_endian(0, 2) .. big_endian(1, 2) .. big_endian(M.ppqn, 2)
    .. "MTrk" .. big_endian(#body, 4) .. body
end

-- A session whose MIDI track "Synth" (stereo out) plays the file over the beats; its route.
-- Ardour's Lua cannot import a file or make a region, so the file goes into the session's MIDI
-- folder (named after the session's folder) and the saved state gets a source and a region on
-- the track's playlist; the session is then loaded again. Region times are in ticks of 1920 a beat.
function M.session_playing(session_dir, name, rate, smf, beats)
  AudioEngine:set_backend("None (Dummy)", "", "")
  assert(create_session(session_dir, name, rate), "no session")
  Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1), ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2),
    true, ARDOUR.PluginInfo(), nil, nil, 1, "Synth", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal,
    true, false)
  Session:save_state("")
  close_session()

  local midi_folder = session_dir .. "/interchange/" .. session_dir:match("([^/]+)/*$") .. "/midifiles"
  local file = assert(io.open(midi_folder .. "/notes.mid", "wb"))
  file:write(smf)
  file:close()
  local state_path = session_dir .. "/" .. name .. ".ardour"
  file = assert(io.open(state_path, "rb"))
  local state = file:read("a")
  file:close()
  local replaced
  state, replaced = state:gsub("<Sources/>",
    '<Sources><Source name="notes.mid" type="midi" flags="" id="900001" origin="" natural-position="b0"/></Sources>', 1)
  assert(replaced == 1, "no sources in the saved state")
  state, replaced = state:gsub('(<Playlist [^>]-type="midi"[^>]-)/>', function(playlist)
    return playlist .. '><Region name="notes" id="900002" type="midi" source-0="900001" master-source-0="900001"'
      .. ' start="b0" length="b' .. beats * 1920 .. '@b0"/></Playlist>'
  end, 1)
  assert(replaced == 1, "no MIDI playlist in the saved state")
  file = assert(io.open(state_path, "wb"))
  file:write(state)
  file:close()

  assert(load_session(session_dir, name), "the session does not load")
  local route = Session:route_by_name("Synth")
  assert(not route:isnil(), "no MIDI track")
  return route
end

-- The plug-in at the path, first on the route: its processor, the plug-in and its parameters'
-- indices by label.
function M.add_plugin(route, plugin_path)
  local found = nil
  for p in ARDOUR.LuaAPI.list_plugins():iter() do
    if p.type == ARDOUR.PluginType.LXVST and p.path == plugin_path then found = p end
  end
  assert(found, "the plug-in is not in Ardour's list")
  local proc = ARDOUR.LuaAPI.new_plugin(Session, found.unique_id, ARDOUR.PluginType.LXVST, "")
  assert(not proc:isnil(), "the plug-in could not be made")
  assert(route:add_processor_by_index(proc, 0, nil, true), "the plug-in could not be added")
  local plugin = proc:to_insert():plugin(0)
  local index = {}
  for i = 0, plugin:parameter_count() - 1 do index[plugin:parameter_label(i)] = i end
  return proc, plugin, index
end

return M
