-- Exports OV_FRAMES frames of a MIDI track that plays the plug-in at OV_PLUGIN into a float WAV
-- file in OV_SESSION_DIR/export, then rolls the same range in real time, printing what the host
-- reads of "Volume" and "Level" as it goes. The region holds a note every half second and, when
-- OV_PROGRAM_AT (seconds) is given, a program change to program 2 there. OV_VOLUME is "lane" (a
-- flat automation lane at 0.3 in Play) or "set" (the parameter set once to 0.3, no lane).
local plugin_path = os.getenv("OV_PLUGIN")
local session_dir = os.getenv("OV_SESSION_DIR")
local frames = tonumber(os.getenv("OV_FRAMES"))
local preset = os.getenv("OV_EXPORT_PRESET")
local volume_mode = os.getenv("OV_VOLUME")
local program_at = tonumber(os.getenv("OV_PROGRAM_AT") or "")
local rate = 48000
local name = "lane"

local track_lib = dofile(os.getenv("OV_LUA_DIR") .. "/ardour_midi_track.lua")

-- The session's default tempo of 120 makes a beat half a second, so the region is written in
-- beats and the notes land on the export's half seconds.
local ppqn = track_lib.ppqn
local beats = frames * 2 // rate
local events = {}
for beat = 0, beats - 1 do
  events[#events + 1] = { beat * ppqn, 1, string.char(0x90, 60, 100) }
  events[#events + 1] = { beat * ppqn + ppqn * 4 // 5, 0, string.char(0x80, 60, 0) }
end
if program_at then
  events[#events + 1] = { math.floor(program_at * 2 * ppqn + 0.5), 0, string.char(0xC0, 2) }
end
-- Note-offs and the program change before a note-on at the same tick.
table.sort(events, function(a, b)
  if a[1] ~= b[1] then return a[1] < b[1] end
  return a[2] < b[2]
end)
local sorted = {}
for _, event in ipairs(events) do sorted[#sorted + 1] = { event[1], event[3] } end
local route = track_lib.session_playing(session_dir, name, rate, track_lib.smf(sorted, beats), beats)
local notes = 0
for region in route:to_track():playlist():region_list():iter() do
  notes = notes + ARDOUR.LuaAPI.note_list(region:to_midiregion():model()):size()
end
assert(notes == beats, "the region holds " .. notes .. " notes")

local proc, plugin, index = track_lib.add_plugin(route, plugin_path)
local volume, level = index["Volume"], index["Level"]
assert(volume and level, "no Volume or Level parameter")

if volume_mode == "lane" then
  local list, points = ARDOUR.LuaAPI.plugin_automation(proc, volume)
  assert(not list:isnil(), "no automation list")
  points:add(Temporal.timepos_t(0), 0.3, false, false)
  points:add(Temporal.timepos_t(frames), 0.3, false, false)
  local control = proc:to_automatable():automation_control(
    Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, volume), false)
  control:set_automation_state(ARDOUR.AutoState.Play)
else
  ARDOUR.LuaAPI.set_processor_param(proc, volume, 0.3)
end

local export = Session:simple_export()
export:set_name("lane")
export:set_folder(session_dir .. "/export")
export:set_range(0, frames)
assert(export:set_preset(preset), "no export preset")
assert(export:run_export(), "the export failed")
print("OV_EXPORT_DONE")

-- The export blocks this thread; the real-time roll lets the host's reads be watched while the
-- notes sound.
Session:request_locate(0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(200000)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
local polls = 0
repeat
  ARDOUR.LuaAPI.usleep(100000)
  polls = polls + 1
  local at = Session:transport_sample()
  print(string.format("OV_ROLL %d %.4f %.4f", at, ARDOUR.LuaAPI.get_processor_param(proc, volume),
    ARDOUR.LuaAPI.get_processor_param(proc, level)))
until at >= frames or polls > 10 * frames // rate + 20
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
print("OV_ROLL_DONE")

-- Ardour frees the routes when the session closes: a Lua reference kept past that is read
-- after it is freed.
route, proc, plugin, export = nil, nil, nil, nil
collectgarbage()
close_session()
