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

local track_lib = dofile(os.getenv("OV_LUA_DIR") .. "/ardour_midi_track.lua")

-- Ticks of 480 a beat, a beat half a second at the session's 120.
local ppqn = track_lib.ppqn
local beats = frames * 2 // rate
local events = {
  { 1 * ppqn, string.char(0xC0, 3) }, { 1 * ppqn, string.char(0xB0, 20, 100) },  -- 0.5 s
  { 2 * ppqn - 1, string.char(0xB0, 20, 20) }, { 2 * ppqn, string.char(0xC0, 5) },  -- 1.0 s
  { 3 * ppqn, string.char(0xC0, 3) }, { 3 * ppqn, string.char(0xB0, 20, 64) },  -- 1.5 s
  { 4 * ppqn, string.char(0xB0, 20, 10) }, { 4 * ppqn, string.char(0xC0, 0) },  -- 2.0 s
}
local route = track_lib.session_playing(session_dir, name, rate, track_lib.smf(events, beats), beats)
local proc, plugin, index = track_lib.add_plugin(route, plugin_path)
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
