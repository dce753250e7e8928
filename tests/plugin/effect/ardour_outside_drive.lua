-- Exports OV_FRAMES frames of a MIDI track playing the outside drive's plug-in at OV_PLUGIN into a
-- float WAV file in OV_SESSION_DIR/export and saves the session. The region holds program changes
-- with a controller (20, bound to "Control 0") at the same tick, and one controller a tick before
-- a change; automation lanes hold "Control 1" at 0.7 and "Control 5" at 0.2 in Play.
local plugin_path = os.getenv("OV_PLUGIN")
local session_dir = os.getenv("OV_SESSION_DIR")
local frames = tonumber(os.getenv("OV_FRAMES"))
local preset = os.getenv("OV_EXPORT_PRESET")
local rate = 48000
local name = "drive"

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

-- Ticks of 480 a beat, a beat half a second at the session's 120.
local ppqn = 480
local beats = frames * 2 // rate
local events = {
  { 1 * ppqn, string.char(0xC0, 3) }, { 1 * ppqn, string.char(0xB0, 20, 100) },  -- 0.5 s
  { 2 * ppqn - 1, string.char(0xB0, 20, 20) }, { 2 * ppqn, string.char(0xC0, 5) },  -- 1.0 s
  { 3 * ppqn, string.char(0xC0, 3) }, { 3 * ppqn, string.char(0xB0, 20, 64) },  -- 1.5 s
  { 4 * ppqn, string.char(0xB0, 20, 10) }, { 4 * ppqn, string.char(0xC0, 0) },  -- 2.0 s
}
local track = { vlq(0) .. "\255\81\3" .. big_endian(500000, 3) }
local now = 0
for _, event in ipairs(events) do
  track[#track + 1] = vlq(event[1] - now) .. event[2]
  now = event[1]
end
track[#track + 1] = vlq(beats * ppqn - now) .. "\255\47\0"
local body = table.concat(track)
local smf = "MThd" .. big_endian(6, 4) .. big_endian(0, 2) .. big_endian(1, 2) .. big_endian(ppqn, 2)
  .. "MTrk" .. big_endian(#body, 4) .. body

AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session(session_dir, name, rate), "no session")
Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1), ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2),
  true, ARDOUR.PluginInfo(), nil, nil, 1, "Synth", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal,
  true, false)
Session:save_state("")
close_session()

local midi_folder = session_dir .. "/interchange/" .. session_dir:match("([^/]+)/*$") .. "/midifiles"
local file = assert(io.open(midi_folder .. "/events.mid", "wb"))
file:write(smf)
file:close()
local state_path = session_dir .. "/" .. name .. ".ardour"
file = assert(io.open(state_path, "rb"))
local state = file:read("a")
file:close()
local replaced
state, replaced = state:gsub("<Sources/>",
  '<Sources><Source name="events.mid" type="midi" flags="" id="900001" origin="" natural-position="b0"/></Sources>', 1)
assert(replaced == 1, "no sources in the saved state")
state, replaced = state:gsub('(<Playlist [^>]-type="midi"[^>]-)/>', function(playlist)
  return playlist .. '><Region name="events" id="900002" type="midi" source-0="900001" master-source-0="900001"'
    .. ' start="b0" length="b' .. beats * 1920 .. '@b0"/></Playlist>'
end, 1)
assert(replaced == 1, "no MIDI playlist in the saved state")
file = assert(io.open(state_path, "wb"))
file:write(state)
file:close()

assert(load_session(session_dir, name), "the session does not load")
local route = Session:route_by_name("Synth")
assert(not route:isnil(), "no MIDI track")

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
for _, lane in ipairs({ { "Control 1", 0.7 }, { "Control 5", 0.2 } }) do
  local parameter = assert(index[lane[1]], "no parameter " .. lane[1])
  local list, points = ARDOUR.LuaAPI.plugin_automation(proc, parameter)
  assert(not list:isnil(), "no automation list")
  points:add(Temporal.timepos_t(0), lane[2], false, false)
  points:add(Temporal.timepos_t(frames), lane[2], false, false)
  proc:to_automatable():automation_control(Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, parameter), false)
    :set_automation_state(ARDOUR.AutoState.Play)
end

local export = Session:simple_export()
export:set_name("drive")
export:set_folder(session_dir .. "/export")
export:set_range(0, frames)
assert(export:set_preset(preset), "no export preset")
assert(export:run_export(), "the export failed")
print("OV_EXPORT_DONE")
for _, p in ipairs({ "Control 0", "Control 1", "Control 5" }) do
  print(string.format("OV_READ %s %.6f", p, ARDOUR.LuaAPI.get_processor_param(proc, index[p])))
end
Session:save_state("")
print("OV_SAVED")
route, proc, plugin, export = nil, nil, nil, nil
collectgarbage()
close_session()
